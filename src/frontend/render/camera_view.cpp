#include "frontend/render/camera_view.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"

namespace frontend {

using sc::Vec3;

void Bounds::add(Vec3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
}

const sc::Camera* pickCamera(const sc::World& world) {
    const sc::Camera* best = nullptr;
    world.forEachObject(
        [&](sc::Object& o) {
            for (const auto& c : o.components()) {
                auto* cam = dynamic_cast<const sc::Camera*>(c.get());
                if (cam && cam->enabled() && (!best || cam->depth > best->depth)) best = cam;
            }
            return true;
        },
        false);  // the walk skips inactive subtrees
    return best;
}

ViewSetup cameraView(const sc::Camera& camera, float aspect) {
    ViewSetup v;
    const sc::Object& o = camera.gameObject();
    v.eye = o.position();
    float nearClip = std::max(0.01f, camera.nearClip);
    float farClip = std::max(nearClip * 2, camera.farClip);
    float fov = std::clamp(camera.fieldOfView, 1.0f, 170.0f);
    v.view = Mat4::view(v.eye, o.rotation());
    v.projection = Mat4::perspective(fov, aspect, nearClip, farClip);
    v.farClip = farClip;
    v.camera = &camera;
    return v;
}

ViewSetup defaultView(const Bounds& scene, float aspect) {
    constexpr float kFov = 60;
    Vec3 centre{0, 0, 0};
    float radius = 10;
    if (!scene.empty()) {
        centre = (scene.lo + scene.hi) * 0.5f;
        radius = std::max(1.0f, Vec3::distance(scene.lo, scene.hi) * 0.5f);
    }
    // Far enough back that the bounding sphere fits the narrower field of view.
    float halfFov = kFov * 0.5f * sc::kDeg2Rad;
    float narrow = aspect < 1 ? std::atan(std::tan(halfFov) * aspect) : halfFov;
    float distance = radius / std::sin(narrow) * 1.05f;
    Vec3 back = Vec3{0, 0.5f, -1}.normalized();
    ViewSetup v;
    v.eye = centre + back * distance;
    v.view = Mat4::view(v.eye, sc::Quat::lookRotation(centre - v.eye));
    v.farClip = distance + radius * 2;
    v.projection = Mat4::perspective(kFov, aspect, std::max(0.05f, v.farClip / 10000), v.farClip);
    return v;
}

}  // namespace frontend
