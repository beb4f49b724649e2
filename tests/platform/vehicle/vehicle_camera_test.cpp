// The vehicle cameras: their views, following and the active camera.
#include <gtest/gtest.h>

#include "platform/vehicle/vehicle_fixture.h"

using namespace sc;
using namespace vehicle_test_support;

namespace {

TEST_F(VehicleTest, CamerasCycleViewsFollowAndStopFollowing) {
    scene(std::string(kFlatGround) + "," + vehicleJson(kGarage[0]) + R"(,
      {"name":"Cam","components":[{"type":"Camera"},{"type":"VehicleCamera","fields":{"playerVehicle":"/Car"}}]},
      {"name":"Spare","active":false,"components":[{"type":"VehicleCamera"}]})");
    Object* cam = engine->world().findAny("Cam");
    EXPECT_EQ(kit().activePlayerCamera(), cam);
    // Chase: behind and above the vehicle, which sits in the middle of the lower
    // third of a 60-degree picture (screen heights -1 bottom .. 1 top).
    Vec3 behind = car()->position() - cam->position();
    EXPECT_GT(behind.z, 5);
    EXPECT_GT(cam->position().y, car()->position().y + 2);
    auto onScreen = [&](Vec3 p) {
        Vec3 d = p - cam->position();
        Quat r = cam->rotation();
        float ahead = Vec3::dot(d, r.rotate(Vec3::forward()));
        float tan30 = std::tan(30 * kDeg2Rad);
        return std::pair{Vec3::dot(d, r.rotate(Vec3{1, 0, 0})) / ahead / tan30, Vec3::dot(d, r.rotate(Vec3{0, 1, 0})) / ahead / tan30};
    };
    auto [x, y] = onScreen(car()->position() + Vec3{0, 0.8f, 0});  // the body's middle
    EXPECT_NEAR(x, 0, 0.05f);
    EXPECT_LT(y, -1.0f / 3);
    EXPECT_GT(y, -0.8f) << "the whole car in the picture";
    const CameraView order[] = {CameraView::Hood, CameraView::Far, CameraView::Chase};
    for (CameraView v : order) {
        kit().nextView(*kit().activePlayerCamera());
        EXPECT_EQ(kit().view(*cam), v);
    }
    kit().nextView(*cam);
    seconds(0.1);
    EXPECT_NEAR(Vec3::distance(cam->position(), car()->position() + Vec3{0, 1.5f, 0.6f}), 0, 0.3f) << "hood view";
    // Cleared, the camera stays where it is while the vehicle drives away.
    kit().clearFollowedVehicle(*cam);
    EXPECT_EQ(kit().followedVehicle(*cam), nullptr);
    Vec3 p = cam->position();
    kit().setInputs(*car(), {1, 0, 0});
    seconds(3);
    EXPECT_EQ(cam->position(), p);
    // The camera enabled last is the active one, until it goes.
    Object* spare = engine->world().findAny("Spare");
    spare->setActive(true);
    EXPECT_EQ(kit().activePlayerCamera(), spare);
    spare->setActive(false);
    cam->setActive(false);
    EXPECT_EQ(kit().activePlayerCamera(), nullptr);
}

}  // namespace
