#pragma once
// What the player asks of the vehicle, from every device at once.
//
// DriveInput is the vehicle's three controls, as the vehicle kit takes them:
// throttle 0..1, brake 0..1 (braking at a standstill reverses) and steer -1
// (full left) .. 1 (full right). DriveMapper merges the keyboard (up/W
// throttle, down/S and space brake, left/A and right/D steer), a game
// controller (right trigger or A throttle, left trigger or B brake, left stick
// or d-pad steer) and the on-screen controls of the current scheme: throttles
// add up, the strongest brake wins, the strongest steer wins, all clamped.
// Keyboard steering is digital, so it ramps in over a quarter second and drops
// back to the centre when released; analogue sources pass through, with a dead
// zone on the stick.
#include <string_view>

namespace frontend {

struct DriveInput {
    float throttle = 0;
    float brake = 0;
    float steer = 0;
};

// The three control schemes of the game (the kit's mobile controller types).
enum class ControlScheme { SteeringWheel, Tilt, Buttons };
std::string_view schemeName(ControlScheme scheme);
ControlScheme nextScheme(ControlScheme scheme);

struct KeyState {
    bool up = false, down = false, left = false, right = false, brake = false;
};

struct PadState {
    bool connected = false;
    float leftX = 0;         // -1 .. 1
    float rightTrigger = 0;  // 0 .. 1
    float leftTrigger = 0;   // 0 .. 1
    bool a = false, b = false, dpadLeft = false, dpadRight = false;
};

class DriveMapper {
public:
    static constexpr float kSteerRampPerSecond = 4.0f;
    static constexpr float kStickDeadZone = 0.15f;

    // One frame of `dt` real seconds. `onScreen` is what the on-screen controls give.
    DriveInput update(const KeyState& keys, const PadState& pad, const DriveInput& onScreen, float dt);
    // The steering the keyboard and the controller give alone (what a tilted device would show).
    float deviceSteer() const { return deviceSteer_; }

private:
    float keySteer_ = 0;
    float deviceSteer_ = 0;
};

}  // namespace frontend
