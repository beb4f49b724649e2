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
    // Chase: behind and above the vehicle, looking at it.
    Vec3 behind = car()->position() - cam->position();
    EXPECT_GT(behind.z, 5);
    EXPECT_GT(cam->position().y, car()->position().y + 2);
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
