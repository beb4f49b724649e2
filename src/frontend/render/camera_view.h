#pragma once
// Which camera the scene is seen through, and its matrices.
//
// The camera that draws is the enabled Camera component, on an object active in
// the hierarchy, with the highest depth; on a tie the first in scene order wins.
// With no such camera the view frames everything there is to draw from behind
// and above (looking along +Z and down), so a scene without a camera still shows.
#include <optional>

#include "engine/render/render.h"
#include "engine/scene/world.h"
#include "frontend/render/mat4.h"

namespace frontend {

struct Bounds {
    sc::Vec3 lo{1e30f, 1e30f, 1e30f};
    sc::Vec3 hi{-1e30f, -1e30f, -1e30f};
    bool empty() const { return lo.x > hi.x; }
    void add(sc::Vec3 p);
};

struct ViewSetup {
    Mat4 view;
    Mat4 projection;
    sc::Vec3 eye;
    float farClip = 1000;
    const sc::Camera* camera = nullptr;  // null: the default view
};

const sc::Camera* pickCamera(const sc::World& world);
ViewSetup cameraView(const sc::Camera& camera, float aspect);
ViewSetup defaultView(const Bounds& scene, float aspect);

}  // namespace frontend
