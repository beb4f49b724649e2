#include "platform/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

namespace sc {

DriveInputs AutopilotBrain::step(const State& s, std::optional<Vec3> target, float dt) {
    if (!target) {
        stuckFor_ = reverseLeft_ = 0;
        return {0, 1, 0};
    }
    Vec3 to = *target - s.position;
    to.y = 0;
    Vec3 fwd{s.forward.x, 0, s.forward.z};
    fwd = fwd.normalized();
    Vec3 right{fwd.z, 0, -fwd.x};  // the vehicle's right on the ground
    float ahead = Vec3::dot(to, fwd);
    float side = Vec3::dot(to, right);
    float angle = std::atan2(side, ahead);  // radians, + to the right
    float lock = std::max(s.maxSteer, 1.0f) * kDeg2Rad;

    if (reverseLeft_ > 0) {
        // Back up with the wheels turned the other way, so the nose swings toward the target.
        reverseLeft_ -= dt;
        return {0, 1, reverseSteer_};
    }

    float steer = std::clamp(angle / lock, -1.0f, 1.0f);
    float turn = std::fabs(angle);
    float distance = to.length();
    float want = s.topSpeed;
    if (turn > 0.12f) want = std::max(5.0f, s.topSpeed * (1.0f - turn / 1.3f));
    // A target beside the vehicle and close: slow enough to turn inside it.
    if (turn > 0.6f && distance < 25) want = std::min(want, 5.0f);

    DriveInputs in{0, 0, steer};
    if (s.speed < want) in.throttle = std::clamp((want - s.speed) / 2.0f, 0.35f, 1.0f);
    else if (s.speed > want + 2.5f) in.brake = std::clamp((s.speed - want) / 6.0f, 0.2f, 1.0f);

    if (in.throttle > 0 && s.speed < kStuckSpeed) stuckFor_ += dt;
    else stuckFor_ = 0;
    if (stuckFor_ > kStuckTime) {
        stuckFor_ = 0;
        reverseLeft_ = kReverseTime;
        reverseSteer_ = steer >= 0 ? -1.0f : 1.0f;
    }
    return in;
}

}  // namespace sc
