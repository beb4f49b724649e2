#pragma once
// The autopilot: drives a vehicle toward a target (which may move) through the
// vehicle's inputs, like a careful driver: it steers toward the target, slows
// for sharp turns, and backs up for a moment when it is stuck. With no target it
// brakes.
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

// Put on a vehicle (with its VehicleController) to drive it toward `target`.
class Autopilot : public Component {
public:
    Handle<Object> target;
    float cruiseSpeed = 0;  // m/s; 0 drives as fast as the vehicle goes
    AutopilotBrain brain;
};

}  // namespace sc
