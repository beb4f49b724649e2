// Which camera the scene is seen through, and the view used when there is none.
#include <gtest/gtest.h>

#include "frontend/render/camera_view.h"
#include "support/game_fixture.h"

namespace {

class CameraPick : public testing_support::GameFixture {};

const char* kCameras = R"({ "name": "Cams", "objects": [
  { "name": "Low", "components": [ { "type": "Camera", "fields": { "depth": 1 } } ] },
  { "name": "HighButDisabled", "components": [ { "type": "Camera", "enabled": false, "fields": { "depth": 9 } } ] },
  { "name": "Hidden", "active": false, "children": [
      { "name": "HighUnderInactive", "components": [ { "type": "Camera", "fields": { "depth": 8 } } ] } ] },
  { "name": "TieFirst", "components": [ { "type": "Camera", "fields": { "depth": 5 } } ] },
  { "name": "TieSecond", "components": [ { "type": "Camera", "fields": { "depth": 5 } } ] }
] })";

TEST_F(CameraPick, HighestDepthAmongEnabledCamerasOnActiveObjectsFirstOnATie) {
    loadSceneText(kCameras);
    const sc::Camera* cam = frontend::pickCamera(engine().world());
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject().name, "TieFirst");

    find("TieFirst")->setActive(false);
    EXPECT_EQ(frontend::pickCamera(engine().world())->gameObject().name, "TieSecond");
    find("Hidden")->setActive(true);
    EXPECT_EQ(frontend::pickCamera(engine().world())->gameObject().name, "HighUnderInactive");
    find("HighButDisabled")->getComponent<sc::Camera>()->setEnabled(true);
    EXPECT_EQ(frontend::pickCamera(engine().world())->gameObject().name, "HighButDisabled");
}

TEST_F(CameraPick, NoneWhenNoCameraIsEnabled) {
    loadSceneText(R"({ "name": "NoCam", "objects": [
      { "name": "Off", "components": [ { "type": "Camera", "enabled": false } ] },
      { "name": "Box", "components": [ { "type": "Shape" } ] } ] })");
    EXPECT_EQ(frontend::pickCamera(engine().world()), nullptr);
}

TEST_F(CameraPick, CameraViewUsesTheObjectsPoseAndClipPlanes) {
    loadSceneText(R"({ "name": "One", "objects": [
      { "name": "Eye", "position": [3, 4, 5], "rotation": [0, 180, 0],
        "components": [ { "type": "Camera", "fields": { "fieldOfView": 40, "nearClip": 1, "farClip": 50 } } ] } ] })");
    const sc::Camera* cam = frontend::pickCamera(engine().world());
    ASSERT_NE(cam, nullptr);
    frontend::ViewSetup v = frontend::cameraView(*cam, 2.0f);
    EXPECT_EQ(v.camera, cam);
    EXPECT_FLOAT_EQ(v.farClip, 50);
    frontend::Mat4 vp = v.projection * v.view;
    // Turned half round, it looks along -Z: a point 10 m that way is dead ahead.
    sc::Vec3 ahead = vp.transformPoint({3, 4, -5});
    EXPECT_NEAR(ahead.x, 0, 1e-4f);
    EXPECT_NEAR(ahead.y, 0, 1e-4f);
    EXPECT_GT(vp.transformPoint({3, 4, -46}).z, 1) << "beyond the far clip";
}

TEST(DefaultView, FramesTheWholeSceneForEveryAspect) {
    frontend::Bounds b;
    b.add({-50, 0, -20});
    b.add({30, 12, 60});
    for (float aspect : {16.0f / 9.0f, 1.0f, 0.5f}) {
        frontend::ViewSetup v = frontend::defaultView(b, aspect);
        frontend::Mat4 vp = v.projection * v.view;
        for (int i = 0; i < 8; ++i) {
            sc::Vec3 corner{(i & 1) ? b.hi.x : b.lo.x, (i & 2) ? b.hi.y : b.lo.y, (i & 4) ? b.hi.z : b.lo.z};
            sc::Vec3 ndc = vp.transformPoint(corner);
            EXPECT_LE(std::fabs(ndc.x), 1) << "aspect " << aspect << " corner " << i;
            EXPECT_LE(std::fabs(ndc.y), 1) << "aspect " << aspect << " corner " << i;
            EXPECT_LT(std::fabs(ndc.z), 1) << "aspect " << aspect << " corner " << i;
        }
        EXPECT_LT(v.eye.z, b.lo.z) << "from behind (looking along +Z)";
        EXPECT_GT(v.eye.y, b.hi.y) << "and from above";
    }
    frontend::ViewSetup empty = frontend::defaultView(frontend::Bounds{}, 1.5f);
    sc::Vec3 origin = (empty.projection * empty.view).transformPoint({0, 0, 0});
    EXPECT_NEAR(origin.x, 0, 1e-4f);
    EXPECT_NEAR(origin.y, 0, 1e-4f);
}

}  // namespace
