#include "frontend/input/drive_input.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace frontend {

std::string_view schemeName(ControlScheme scheme) {
    switch (scheme) {
        case ControlScheme::SteeringWheel: return "steering wheel";
        case ControlScheme::Tilt: return "tilt";
        case ControlScheme::Buttons: return "buttons";
    }
    return "buttons";
}

ControlScheme nextScheme(ControlScheme scheme) {
    switch (scheme) {
        case ControlScheme::SteeringWheel: return ControlScheme::Tilt;
        case ControlScheme::Tilt: return ControlScheme::Buttons;
        case ControlScheme::Buttons: return ControlScheme::SteeringWheel;
    }
    return ControlScheme::Buttons;
}

namespace {

float strongest(std::initializer_list<float> values) {
    float best = 0;
    for (float v : values)
        if (std::fabs(v) > std::fabs(best)) best = v;
    return best;
}

float deadZone(float v, float zone) {
    if (std::fabs(v) < zone) return 0;
    return std::copysign((std::fabs(v) - zone) / (1 - zone), v);
}

float flag(bool b) { return b ? 1.0f : 0.0f; }

}  // namespace

DriveInput DriveMapper::update(const KeyState& keys, const PadState& pad, const DriveInput& onScreen, float dt) {
    float target = flag(keys.right) - flag(keys.left);
    if (target == 0 || target * keySteer_ < 0) keySteer_ = 0;  // released or reversed: back to the centre at once
    if (target != 0) {
        float step = kSteerRampPerSecond * std::max(0.0f, dt);
        keySteer_ = std::clamp(keySteer_ + std::copysign(step, target), -1.0f, 1.0f);
    }

    float padSteer = 0, padThrottle = 0, padBrake = 0;
    if (pad.connected) {
        padSteer = strongest({deadZone(pad.leftX, kStickDeadZone), flag(pad.dpadRight) - flag(pad.dpadLeft)});
        padThrottle = std::max(pad.rightTrigger, flag(pad.a));
        padBrake = std::max(pad.leftTrigger, flag(pad.b));
    }
    deviceSteer_ = std::clamp(strongest({keySteer_, padSteer}), -1.0f, 1.0f);

    DriveInput out;
    out.throttle = std::clamp(flag(keys.up) + padThrottle + onScreen.throttle, 0.0f, 1.0f);
    out.brake = std::clamp(std::max({flag(keys.down), flag(keys.brake), padBrake, onScreen.brake}), 0.0f, 1.0f);
    out.steer = std::clamp(strongest({deviceSteer_, onScreen.steer}), -1.0f, 1.0f);
    return out;
}

}  // namespace frontend
