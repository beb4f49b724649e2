// Driving: the garage's vehicles, steering, braking and reversing, and bodies
// the controller leaves alone.
#include <gtest/gtest.h>

#include "platform/vehicle/vehicle_fixture.h"

using namespace sc;
using namespace vehicle_test_support;

namespace {

TEST_F(VehicleTest, TheFiveVehiclesGetFasterWithTheirStatistics) {
    float tops[5], launches[5];
    for (int k = 0; k < 5; ++k) {
        scene(std::string(kFlatGround) + "," + vehicleJson(kGarage[k]));
        ASSERT_EQ(controller()->wheelsOnGround(), 4) << "vehicle " << k;
        kit().setInputs(*car(), {1, 0, 0});
        launches[k] = -1;
        float top = 0;
        for (int i = 0; i < 60 * 25; ++i) {
            engine->tick(1.0 / 60);
            float v = kit().speed(*car()) / 3.6f;
            if (v >= 15 && launches[k] < 0) launches[k] = (i + 1) / 60.0f;
            top = std::max(top, v);
        }
        tops[k] = top;
        EXPECT_NEAR(car()->position().x, 0, 0.05f) << "straight ahead, vehicle " << k;
    }
    // Top speed follows the speed statistic (28, 45, 40, 45, 60).
    EXPECT_LT(tops[0], tops[2]);
    EXPECT_LT(tops[2], tops[1]);
    EXPECT_NEAR(tops[1], tops[3], 0.3f);
    EXPECT_LT(tops[3], tops[4]);
    // The pull to 15 m/s follows acceleration and power together: every vehicle beats the one before it,
    // each within three frames of its own time.
    for (int k = 1; k < 5; ++k) EXPECT_LT(launches[k], launches[k - 1]) << "vehicle " << k;
    const float launchTimes[5] = {5.0f, 3.8f, 2.95f, 2.75f, 2.63f};
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(launches[k], launchTimes[k], 0.05f) << "0-15 m/s, vehicle " << k;
}

TEST_F(VehicleTest, SteersBrakesAndReverses) {
    struct Case {
        float steer;
        bool toRight;
    };
    for (Case c : {Case{1, true}, Case{-1, false}}) {
        scene(std::string(kFlatGround) + "," + vehicleJson(kGarage[0]));
        kit().setInputs(*car(), {0.6f, 0, c.steer});
        seconds(2);
        EXPECT_EQ(car()->position().x > 2, c.toRight) << car()->position().x;
        EXPECT_EQ(car()->forward().x > 0.2f, c.toRight) << car()->forward().x;
    }
    kit().setInputs(*car(), {1, 0, 0});
    seconds(4);
    ASSERT_GT(kit().speed(*car()), 30);
    kit().setInputs(*car(), {0, 1, 0});
    seconds(6);
    // Stopped, then backing up no faster than 6 m/s.
    EXPECT_LT(kit().speed(*car()), -15);
    EXPECT_GE(kit().speed(*car()), -6 * 3.6f - 0.5f);
    EXPECT_GT(car()->up().y, 0.95f) << "on its wheels throughout";
}

TEST_F(VehicleTest, AKinematicFrozenBodyIsNotDriven) {
    scene(std::string(kFlatGround) + "," + vehicleJson(kGarage[4]));
    kit().setInputs(*car(), {1, 0, 0.5f});
    seconds(1);
    auto* rb = car()->getComponent<RigidBody>();
    rb->setKinematic(true);
    rb->freezeAll();
    seconds(0.1);
    Vec3 p = car()->position();
    seconds(3);
    EXPECT_EQ(car()->position(), p);
    EXPECT_EQ(controller()->speed, 0);
}

}  // namespace
