// The kit's choice of mobile controller and what it steers with.
#include <gtest/gtest.h>

#include "platform/vehicle/vehicle_fixture.h"

using namespace sc;
using namespace vehicle_test_support;

namespace {

TEST_F(VehicleTest, ControllerTypeSelectsWhatSteers) {
    EXPECT_EQ(kit().mobileController(), MobileController::TouchScreen) << "the default at launch";
    struct Case {
        MobileController type;
        float wheel, tilt;
        bool left, right;
        float steer;
    };
    const Case cases[] = {
        {MobileController::TouchScreen, 270, 30, false, true, 1},
        {MobileController::TouchScreen, 0, 0, true, false, -1},
        {MobileController::TouchScreen, 0, 0, true, true, 0},
        {MobileController::SteeringWheel, -135, 30, false, true, -0.5f},
        {MobileController::SteeringWheel, 900, 0, false, false, 1},
        {MobileController::Gyro, 270, 15, true, false, 0.5f},
        {MobileController::Gyro, 0, -60, false, false, -1},
    };
    for (const Case& c : cases) {
        kit().setMobileController(c.type);
        EXPECT_EQ(kit().mobileController(), c.type);
        EXPECT_FLOAT_EQ(kit().steeringFromControls(c.wheel, c.tilt, c.left, c.right), c.steer);
    }
}

}  // namespace
