// The autopilot's brain on its own, and driving the player's vehicle.
#include <gtest/gtest.h>

#include <optional>

#include "platform/vehicle/vehicle_fixture.h"

using namespace sc;
using namespace vehicle_test_support;

namespace {

TEST_F(VehicleTest, AutopilotBrainDecisions) {
    AutopilotBrain::State s;
    s.position = {0, 0, 0};
    s.forward = {0, 0, 1};
    s.speed = 10;
    s.topSpeed = 20;
    struct Case {
        const char* what;
        std::optional<Vec3> target;
        float speed;
        bool throttle, brake;
        int steerSign;
    };
    const Case cases[] = {
        {"ahead", Vec3{0, 3, 100}, 10, true, false, 0},
        {"ahead at top speed", Vec3{0, 0, 100}, 23, false, true, 0},
        {"to the right", Vec3{60, 0, 60}, 5, true, false, 1},
        {"to the left", Vec3{-60, 0, 60}, 5, true, false, -1},
        {"sharp turn at speed: no throttle", Vec3{60, 0, 60}, 14, false, true, 1},
        {"close beside: slow down to turn", Vec3{10, 0, 0}, 12, false, true, 1},
        {"none: stop", std::nullopt, 10, false, true, 0},
    };
    for (const Case& c : cases) {
        AutopilotBrain brain;
        s.speed = c.speed;
        DriveInputs in = brain.step(s, c.target, 0.02f);
        EXPECT_EQ(in.throttle > 0, c.throttle) << c.what;
        EXPECT_EQ(in.brake > 0, c.brake) << c.what;
        EXPECT_EQ((in.steer > 0.05f) - (in.steer < -0.05f), c.steerSign) << c.what;
    }
}

TEST_F(VehicleTest, KeyboardDriverActsLateOnKeysAndTurnsTheWheelAtItsRate) {
    AutopilotBrain::State s;
    s.forward = {0, 0, 1};
    s.speed = 5;
    s.topSpeed = 20;
    const float dt = 0.02f;
    // A decision waits out the reaction time, a quarter of a second: 13 steps of
    // 0.02 s (0.26 s) after its own.
    const int reactionSteps = 13;
    KeyboardDriver driver;
    std::optional<Vec3> right = Vec3{60, 0, 60};
    // Nothing is pressed until the reaction time has passed.
    for (int i = 0; i < reactionSteps; ++i) {
        DriveInputs in = driver.step(s, right, dt);
        EXPECT_EQ(in.throttle, 0) << "step " << i;
        EXPECT_EQ(in.steer, 0) << "step " << i;
    }
    // Then the gas is full (never partial) and the wheel turns right at the set rate.
    float last = 0;
    for (int i = 0; i < 40; ++i) {
        DriveInputs in = driver.step(s, right, dt);
        EXPECT_EQ(in.throttle, 1.0f) << "step " << i;
        EXPECT_GE(in.steer, last) << "step " << i;
        EXPECT_LE(in.steer - last, KeyboardDriver::kSteerRate * dt + 1e-5f) << "step " << i;
        last = in.steer;
    }
    EXPECT_FLOAT_EQ(last, 1.0f) << "full lock after 1 / kSteerRate s";
    EXPECT_LE(KeyboardDriver::kSteerRate, 3.0f) << "no faster than a third of a second to full lock";
    // Just under the speed it wants, where the careful driver eases the throttle
    // open (about half), the keyboard's gas key is down all the way.
    s.speed = 7;
    for (int i = 0; i <= reactionSteps; ++i) last = driver.step(s, right, dt).throttle;
    EXPECT_EQ(last, 1.0f);
    {
        AutopilotBrain careful;
        float eased = careful.step(s, right, dt).throttle;
        EXPECT_GT(eased, 0);
        EXPECT_LT(eased, 1) << "the case must be one of partial throttle";
    }
    // At top speed the brake key goes down, and the right key stays held for the
    // reaction time after the target has moved to the left.
    s.speed = 24;
    std::optional<Vec3> left = Vec3{-60, 0, 60};
    for (int i = 0; i < reactionSteps; ++i) EXPECT_EQ(driver.step(s, left, dt).steer, 1.0f) << "step " << i;
    DriveInputs late = driver.step(s, left, dt);
    EXPECT_LT(late.steer, 1.0f);
    EXPECT_EQ(late.throttle, 0);
    EXPECT_EQ(late.brake, 1.0f);
}

TEST_F(VehicleTest, AutopilotBacksUpWhenStuck) {
    AutopilotBrain brain;
    AutopilotBrain::State s;
    s.forward = {0, 0, 1};
    s.speed = 0;  // pressed against a wall
    Vec3 target{20, 0, 50};
    int steps = 0;
    while (!brain.reversing() && steps < 500) {
        DriveInputs in = brain.step(s, target, 0.02f);
        EXPECT_GT(in.throttle, 0);
        ++steps;
    }
    EXPECT_NEAR(steps * 0.02f, AutopilotBrain::kStuckTime, 0.05f);
    DriveInputs back = brain.step(s, target, 0.02f);
    EXPECT_GT(back.brake, 0) << "backing up is braking at a standstill";
    EXPECT_LT(back.steer, 0) << "wheels turned away from the target";
    for (int i = 0; i < 100; ++i) brain.step(s, target, 0.02f);
    EXPECT_FALSE(brain.reversing());
}

TEST_F(VehicleTest, PlayerAutopilotDrivesToAMovingTargetWithoutTeleporting) {
    scene(std::string(kFlatGround) + "," + vehicleJson(kGarage[0]) +
          R"(,{"name":"Goal","position":[80,0,120]})");
    Object* goal = engine->world().findAny("Goal");
    kit().setAutopilotTargetSource("test", [goal] { return goal; });
    kit().setPlayerAutopilot(true);
    ASSERT_EQ(kit().playerVehicle(), car());
    Vec3 last = car()->position();
    float closest = 1e9f, biggestJump = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        goal->setPosition({80 + 40 * std::sin(i / 300.0f), 0, 120 + 0.1f * i});  // walks away slowly
        engine->tick(1.0 / 60);
        Vec3 p = car()->position();
        biggestJump = std::max(biggestJump, Vec3::distance(p, last));
        last = p;
        Vec3 d = goal->position() - p;
        d.y = 0;
        closest = std::min(closest, d.length());
    }
    EXPECT_LT(closest, 3.0f);
    EXPECT_LT(biggestJump, 25.0f / 60.0f) << "moved by driving only";
    // Off again: the player's own inputs drive (none: it coasts to a stop).
    kit().setPlayerAutopilot(false);
    seconds(20);
    EXPECT_NEAR(kit().speed(*car()), 0, 1);
}

}  // namespace
