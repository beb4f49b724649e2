#pragma once
// The autopilot: drives a vehicle toward a target (which may move) through the
// vehicle's inputs, like a careful driver: it steers toward the target, slows
// for sharp turns, and backs up for a moment when it is stuck. With no target it
// brakes. The keyboard driver is the same driver with a person's keyboard: it
// acts a reaction time late, on keys that are either down or up.
#include <deque>
#include <optional>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "platform/vehicle_kit.h"

namespace sc {

// The decision of one physics step, kept apart from the vehicle so it can be tested alone.
class AutopilotBrain {
public:
    struct State {
        Vec3 position;
        Vec3 forward;         // the vehicle's forward axis
        float speed = 0;      // m/s along forward (negative backing up)
        float topSpeed = 20;  // m/s
        float maxSteer = 35;  // degrees of full lock
    };
    DriveInputs step(const State& s, std::optional<Vec3> target, float dt);
    bool reversing() const { return reverseLeft_ > 0; }

    static constexpr float kStuckSpeed = 0.8f;   // m/s
    static constexpr float kStuckTime = 1.5f;    // s below it with the throttle open
    static constexpr float kReverseTime = 1.4f;  // s of backing up

private:
    float stuckFor_ = 0;
    float reverseLeft_ = 0;
    float reverseSteer_ = 0;
};

// Drives like a person on a keyboard: it decides as the brain does, but acts on
// each decision kReactionTime later; gas, brake, left and right are keys, each
// down or up (full throttle or none); and the steering follows the held key at
// kSteerRate, returning to straight when no key is held.
class KeyboardDriver {
public:
    DriveInputs step(const AutopilotBrain::State& s, std::optional<Vec3> target, float dt);

    static constexpr float kReactionTime = 0.25f;  // s between a decision and the key
    static constexpr float kSteerRate = 2.0f;      // of full lock a second
    static constexpr float kSteerDeadZone = 0.12f; // a smaller turn holds no key
    static constexpr float kLookAhead = 0.6f;     // s: how far ahead the driver judges the heading

private:
    struct Keys {
        float age = 0;  // s since decided
        float throttle = 0, brake = 0, steer = 0;  // each 0 or 1 (steer -1, 0 or 1)
    };
    AutopilotBrain brain_;
    std::deque<Keys> pending_;  // decided, not yet acted on; oldest first
    Keys held_;
    float steer_ = 0;
    std::optional<float> lastHeading_;  // radians, of the previous step
};

// Put on a vehicle (with its VehicleController) to drive it toward `target`.
class Autopilot : public Component {
public:
    Handle<Object> target;
    float cruiseSpeed = 0;  // m/s; 0 drives as fast as the vehicle goes
    AutopilotBrain brain;
};

}  // namespace sc
