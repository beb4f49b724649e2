#pragma once
// VehicleKit: what the game and the front-end ask of the vehicle kit, which drives
// vehicles, keeps the player cameras and reads the on-screen driving controls.
// The kit itself lives in platform/vehicle/ (a raycast vehicle on the physics
// layer); callers see only this interface and plain objects.
//
// - The mobile controller type is one global setting of the kit (it outlives
//   scenes and starts as TouchScreen at each launch).
// - A vehicle is an object carrying the kit's VehicleController; it drives from
//   throttle, brake and steering inputs (0..1, 0..1, -1 left .. 1 right) that the
//   front-end's controls or an autopilot feed, read once per physics step.
//   Braking at a standstill reverses.
// - A player camera is an object carrying the kit's VehicleCamera. The active
//   player camera is the one enabled last that is still enabled. It follows its
//   vehicle in one of three views; with no followed vehicle it stays where it is.
// - The player autopilot, while on, drives the player's vehicles toward the first
//   target its target sources give (through the same inputs, never by moving the
//   vehicle), and brakes when there is none; in its keyboard style it drives
//   as a person on a keyboard would (late, full throttle or none, limited steering).
#include <functional>
#include <string>

#include "engine/scene/reflection.h"

namespace sc {

class Object;

enum class MobileController { TouchScreen, Gyro, SteeringWheel };
template <>
struct EnumNames<MobileController> {
    static constexpr const char* names[] = {"TouchScreen", "Gyro", "SteeringWheel"};
};

enum class CameraView { Chase, Hood, Far };
template <>
struct EnumNames<CameraView> {
    static constexpr const char* names[] = {"Chase", "Hood", "Far"};
};

enum class AutopilotStyle { Careful, Keyboard };
template <>
struct EnumNames<AutopilotStyle> {
    static constexpr const char* names[] = {"Careful", "Keyboard"};
};

struct DriveInputs {
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1; reverses when the vehicle stands
    float steer = 0;     // -1 full left .. 1 full right
};

class VehicleKit {
public:
    virtual ~VehicleKit() = default;
    static VehicleKit& instance();

    // --- the global mobile controller type
    virtual void setMobileController(MobileController type) = 0;
    virtual MobileController mobileController() const = 0;
    // The steering input the current controller type reads from the device: a
    // steering wheel turned `wheelDegrees` (±270 is full lock), the device tilted
    // `tiltDegrees` (±30), or the left and right buttons held.
    virtual float steeringFromControls(float wheelDegrees, float tiltDegrees, bool left, bool right) const = 0;

    // --- vehicles
    virtual void setInputs(Object& vehicle, DriveInputs inputs) = 0;
    virtual DriveInputs inputs(const Object& vehicle) const = 0;
    // Forward speed in km/h (negative when reversing).
    virtual float speed(const Object& vehicle) const = 0;
    // The first enabled player vehicle (in the order they were enabled: scene order), or null.
    virtual Object* playerVehicle() const = 0;

    // --- cameras
    virtual Object* activePlayerCamera() const = 0;
    // Chase, then hood, then far, then chase again.
    virtual void nextView(Object& camera) = 0;
    virtual CameraView view(const Object& camera) const = 0;
    virtual void setFollowedVehicle(Object& camera, Object* vehicle) = 0;
    void clearFollowedVehicle(Object& camera) { setFollowedVehicle(camera, nullptr); }
    virtual Object* followedVehicle(const Object& camera) const = 0;

    // --- autopilot of the player's vehicles
    virtual void setPlayerAutopilot(bool on) = 0;
    virtual bool playerAutopilot() const = 0;
    // Careful at each launch; kept across scenes.
    virtual void setPlayerAutopilotStyle(AutopilotStyle style) = 0;
    virtual AutopilotStyle playerAutopilotStyle() const = 0;
    // A named source of targets; an empty function removes it. Sources are asked
    // in name order, once per physics step.
    virtual void setAutopilotTargetSource(const std::string& name, std::function<Object*()> source) = 0;
    virtual Object* autopilotTarget() const = 0;
};

// Registers the kit's component types (vehicle, tuning, camera, autopilot, settings).
void registerVehicleTypes(TypeRegistry& r);

}  // namespace sc
