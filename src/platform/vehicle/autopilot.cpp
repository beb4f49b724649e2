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

DriveInputs KeyboardDriver::step(const AutopilotBrain::State& s, std::optional<Vec3> target, float dt) {
    // A driver judges the turn by where the nose will point once the key acts:
    // the heading now, carried on at the rate it turns.
    Vec3 fwd = Vec3{s.forward.x, 0, s.forward.z}.normalized();
    float heading = std::atan2(fwd.x, fwd.z);
    float yawRate = 0;
    if (lastHeading_ && dt > 0) yawRate = std::remainder(heading - *lastHeading_, 2 * kPi) / dt;
    lastHeading_ = heading;
    AutopilotBrain::State seen = s;
    float ahead = heading + yawRate * kLookAhead;
    seen.forward = {std::sin(ahead), 0, std::cos(ahead)};
    DriveInputs want = brain_.step(seen, target, dt);
    Keys keys;
    keys.throttle = want.throttle > 0 ? 1.0f : 0.0f;
    keys.brake = want.brake > 0 ? 1.0f : 0.0f;
    if (want.steer > kSteerDeadZone) keys.steer = 1;
    else if (want.steer < -kSteerDeadZone) keys.steer = -1;
    for (Keys& k : pending_) k.age += dt;
    pending_.push_back(keys);
    while (!pending_.empty() && pending_.front().age >= kReactionTime - 1e-4f) {
        held_ = pending_.front();
        pending_.pop_front();
    }
    float maxStep = kSteerRate * dt;
    steer_ += std::clamp(held_.steer - steer_, -maxStep, maxStep);
    return {held_.throttle, held_.brake, steer_};
}

}  // namespace sc
