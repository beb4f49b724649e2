#pragma once
// Player input that game code reads by name: axes ("Mouse X", the pointer's
// horizontal movement in this frame) and drag reports over a collider.
//
// - The front-end (or the scenario runner) feeds it between frames on the game
//   thread: setAxis() for the movement of the frame to come, dragOver() for each
//   frame the player holds the pointer down over an object.
// - An axis never set reads 0. Values stay until set again or reset().
// - A drag report reaches every enabled DragHandler component of an object that
//   is active in the hierarchy and carries an enabled collider; an object
//   without one gets nothing (the pointer cannot be "over" it).
#include <string>
#include <string_view>

namespace sc {

class Object;

// Mixed into a component that wants drag reports.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnMouseDrag() = 0;
};

class Input {
public:
    static float getAxis(std::string_view name);
    static void setAxis(std::string_view name, float value);
    // Every axis back to 0 (a new session, the end of a drag).
    static void reset();

    // Delivers one drag report to `target`'s handlers. False (and nothing
    // delivered) when the object is inactive or has no enabled collider.
    static bool dragOver(Object& target);

    static constexpr const char* kMouseX = "Mouse X";
    static constexpr const char* kMouseY = "Mouse Y";
};

}  // namespace sc
