// Keyboard, controller and on-screen controls merged into the vehicle's inputs.
#include <gtest/gtest.h>

#include "frontend/input/drive_input.h"

namespace {

using frontend::DriveInput;
using frontend::DriveMapper;
using frontend::KeyState;
using frontend::PadState;

constexpr float kFrame = 1.0f / 60;

KeyState keys(bool up, bool down, bool left, bool right, bool brake = false) { return {up, down, left, right, brake}; }

TEST(DriveMapper, KeyboardSteeringRampsInAndDropsBackAtOnce) {
    DriveMapper m;
    DriveInput in;
    for (int i = 0; i < 6; ++i) in = m.update(keys(false, false, false, true), {}, {}, kFrame);
    EXPECT_NEAR(in.steer, 6 * kFrame * DriveMapper::kSteerRampPerSecond, 1e-5f) << "a tenth of a second in";
    for (int i = 0; i < 30; ++i) in = m.update(keys(false, false, false, true), {}, {}, kFrame);
    EXPECT_FLOAT_EQ(in.steer, 1) << "full lock after a quarter second";
    in = m.update(keys(false, false, true, false), {}, {}, kFrame);
    EXPECT_NEAR(in.steer, -kFrame * DriveMapper::kSteerRampPerSecond, 1e-5f) << "reversing starts from the centre";
    in = m.update({}, {}, {}, kFrame);
    EXPECT_FLOAT_EQ(in.steer, 0) << "released";
    in = m.update(keys(false, false, true, true), {}, {}, kFrame);
    EXPECT_FLOAT_EQ(in.steer, 0) << "both held cancel";
}

TEST(DriveMapper, PedalsFromEveryDevice) {
    struct Case {
        const char* name;
        KeyState k;
        PadState pad;
        DriveInput screen;
        float throttle, brake;
    };
    PadState rt;
    rt.connected = true;
    rt.rightTrigger = 0.4f;
    PadState lt = rt;
    lt.rightTrigger = 0;
    lt.leftTrigger = 0.7f;
    PadState unplugged = rt;
    unplugged.connected = false;
    PadState buttons;
    buttons.connected = true;
    buttons.a = true;
    buttons.b = true;
    const Case cases[] = {
        {"nothing", {}, {}, {}, 0, 0},
        {"up key", keys(true, false, false, false), {}, {}, 1, 0},
        {"down key brakes", keys(false, true, false, false), {}, {}, 0, 1},
        {"space brakes", keys(false, false, false, false, true), {}, {}, 0, 1},
        {"right trigger", {}, rt, {}, 0.4f, 0},
        {"trigger plus gas pedal, clamped", {}, rt, {1, 0, 0}, 1, 0},
        {"left trigger", {}, lt, {}, 0, 0.7f},
        {"a and b", {}, buttons, {}, 1, 1},
        {"unplugged pad is ignored", {}, unplugged, {}, 0, 0},
        {"brake pedal", {}, {}, {0, 1, 0}, 0, 1},
    };
    for (const Case& c : cases) {
        DriveMapper m;
        DriveInput in = m.update(c.k, c.pad, c.screen, kFrame);
        EXPECT_FLOAT_EQ(in.throttle, c.throttle) << c.name;
        EXPECT_FLOAT_EQ(in.brake, c.brake) << c.name;
    }
}

TEST(DriveMapper, TheStrongestSteerWinsAndTheStickHasADeadZone) {
    PadState pad;
    pad.connected = true;
    pad.leftX = 0.1f;
    DriveMapper m;
    EXPECT_FLOAT_EQ(m.update({}, pad, {}, kFrame).steer, 0) << "inside the dead zone";
    pad.leftX = -1;
    EXPECT_FLOAT_EQ(m.update({}, pad, {}, kFrame).steer, -1);
    pad.leftX = 0.575f;  // halfway between the dead zone and full
    EXPECT_NEAR(m.update({}, pad, {}, kFrame).steer, 0.5f, 1e-5f);
    EXPECT_NEAR(m.deviceSteer(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(m.update({}, pad, {0, 0, -0.8f}, kFrame).steer, -0.8f) << "the on-screen wheel is stronger";
    pad.leftX = 0;
    pad.dpadRight = true;
    EXPECT_FLOAT_EQ(m.update({}, pad, {0, 0, -0.3f}, kFrame).steer, 1) << "the d-pad is full lock";
}

TEST(ControlSchemes, CycleThroughAllThree) {
    using frontend::ControlScheme;
    ControlScheme s = ControlScheme::Buttons;
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        seen.emplace_back(frontend::schemeName(s));
        s = frontend::nextScheme(s);
    }
    EXPECT_EQ(s, ControlScheme::Buttons);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"buttons", "steering wheel", "tilt"}));
}

}  // namespace
