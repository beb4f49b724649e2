#include "platform/vehicle/vehicle_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "platform/vehicle/kit_registry.h"

namespace sc {

void VehicleCamera::OnEnable() {
    kit_registry::cameraEnabled(*this);
    snap();
}

void VehicleCamera::OnDisable() { kit_registry::cameraDisabled(*this); }

void VehicleCamera::Update() {
    float dt = Engine::exists() ? Engine::current().deltaTime() : 0.0f;
    // Exponential decay keeps the catch-up independent of frame rate: smoothing 6 over 1/60 s
    // covers about 9.5% of the gap.
    follow(1.0f - std::exp(-smoothing * dt));
}

void VehicleCamera::nextView() {
    view = static_cast<CameraView>((static_cast<int>(view) + 1) % 3);
    snap();
}

void VehicleCamera::snap() { follow(1.0f); }

void VehicleCamera::follow(float blend) {
    Object* v = playerVehicle.get();
    if (!v) return;  // nothing to follow: stay where we are
    Object& self = gameObject();
    Quat rot = v->rotation();
    if (view == CameraView::Hood) {
        self.setPosition(v->position() + rot.rotate(hoodOffset));
        self.setRotation(rot);
        return;
    }
    Vec3 fwd = rot.rotate(Vec3::forward());
    fwd.y = 0;
    fwd = fwd.length() > 1e-3f ? fwd.normalized() : Vec3::forward();
    bool far = view == CameraView::Far;
    Vec3 want = v->position() - fwd * (far ? farDistance : chaseDistance) + Vec3{0, far ? farHeight : chaseHeight, 0};
    if (Vec3::distance(self.position(), want) > 60) blend = 1;  // the vehicle was teleported: no long flight
    self.setPosition(Vec3::lerp(self.position(), want, std::clamp(blend, 0.0f, 1.0f)));
    self.lookAt(far ? v->position() + Vec3{0, 1, 0} : v->position() + fwd * chaseLookAhead + Vec3{0, chaseLookHeight, 0});
}

}  // namespace sc
