#pragma once
// Where the player's driving input goes, and which control scheme is in use.
//
// The vehicle kit (platform/vehicle_kit.h) owns the player's vehicle and the
// mobile controller type; a DriveTarget is the front-end's view of it:
//   - driving(): the kit has a player vehicle in the scene;
//   - scheme() / setScheme(): the kit's controller type (touch-screen buttons,
//     gyro tilt, steering wheel) as one of the three on-screen schemes;
//   - steering(): the kit's reading of the raw on-screen controls for the
//     current type (a wheel turned so many degrees, a device tilted so many
//     degrees, the left and right buttons);
//   - apply(): once a frame, before the engine's tick, the merged input goes
//     to the player's vehicle;
//   - nextView(): the active player camera's next view.
#include <memory>
#include <string>
#include <vector>

#include "frontend/input/drive_input.h"

namespace sc {
class Engine;
}

namespace frontend {

// The raw state of the on-screen controls.
struct ScreenControls {
    float wheelDegrees = 0;  // positive turns right
    float tiltDegrees = 0;   // positive tilts right
    bool left = false, right = false;
    bool throttle = false, brake = false;
};

class DriveTarget {
public:
    virtual ~DriveTarget() = default;
    virtual bool driving() = 0;
    virtual ControlScheme scheme() = 0;
    virtual void setScheme(ControlScheme scheme) = 0;
    virtual float steering(const ScreenControls& controls) = 0;
    virtual void apply(const DriveInput& input) = 0;
    virtual void nextView() = 0;
    virtual void debugLines(std::vector<std::string>& out) = 0;
};

// The kit's target.
std::unique_ptr<DriveTarget> makeDriveTarget(sc::Engine& engine);

}  // namespace frontend
