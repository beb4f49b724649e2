#pragma once
// The on-screen driving controls of the three schemes, drawn over the canvas
// while the player drives, and what the pointer does with them:
//   steering wheel: a wheel at the bottom left, turned by dragging around it
//                   (up to 270 degrees each way, full lock; it springs back
//                   when let go);
//   tilt:           a desktop has no tilt sensor: the keyboard or the stick
//                   tilt the device (30 degrees at full steer), shown as a
//                   tilting phone at the bottom centre;
//   buttons:        left and right arrow buttons at the bottom left.
// All three have the pedals at the bottom right: the tall one is the throttle,
// the short one brakes (and reverses from a standstill).
// The result is the raw state of the controls; the vehicle kit turns it into
// steering for its controller type. Positions are on the 1280 x 720 reference
// canvas, so they scale with it.
#include "frontend/input/drive_input.h"
#include "frontend/input/vehicle_link.h"
#include "frontend/ui/canvas.h"
#include "frontend/ui/canvas_view.h"
#include "frontend/ui/ui_assets.h"

struct ImDrawList;

namespace frontend {

// The colour (ImGui's packed RGBA) that, blended over a background once, gives
// what `under` and then `top` blended over it give.
unsigned int blendOver(unsigned int under, unsigned int top);

class DriveControls {
public:
    static constexpr float kWheelMaxDegrees = 270;
    static constexpr float kTiltMaxDegrees = 30;

    // `deviceSteer` (-1..1) is the keyboard's or stick's steering: the device's
    // tilt, and where the wheel rests when it is not held.
    ScreenControls frame(ControlScheme scheme, const CanvasMapping& map, const Pointer& pointer, float deviceSteer,
                         ImDrawList* dl, const UiFonts& fonts);
    bool pointerTaken() const { return taken_; }

private:
    enum class Part { None, Left, Right, Throttle, Reverse, Wheel };
    Part hit(ControlScheme scheme, float cx, float cy) const;

    Part held_ = Part::None;
    float wheelAngle_ = 0;      // degrees, positive turns right
    float lastPointerAngle_ = 0;  // while the wheel is held
    bool taken_ = false;
};

}  // namespace frontend
