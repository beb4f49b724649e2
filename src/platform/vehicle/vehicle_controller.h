#pragma once
// The kit's vehicle: a raycast vehicle (four wheels on springs) on the RigidBody
// of its object. It reads its inputs once per physics step, from its enabled
// Autopilot if it has one, else from the player autopilot when that is on and
// this is a player vehicle, else from the inputs the front-end set.
//
// How it drives comes from the VehicleTuning of its active model (the first one
// in its children that is active when it starts): the garage's speed,
// acceleration and power statistics set the top speed, the pull from a standstill
// and the pull at speed, and its mass becomes the body's. A kinematic or frozen
// body is not driven.
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle_kit.h"

namespace sc {

class RigidBody;

// One vehicle model's driving character and wheels.
class VehicleTuning : public Component {
public:
    float speed = 30;         // the garage's statistics
    float acceleration = 30;
    float power = 30;
    float mass = 1200;        // kg
    // Wheel objects front-left, front-right, rear-left, rear-right; their start
    // positions (relative to the vehicle) are the wheel centres at rest.
    std::vector<Handle<Object>> wheels;

    float topSpeed() const;          // m/s
    float launchAcceleration() const;  // m/s² from a standstill
    float powerPerKilogram() const;   // W/kg, limits the pull at speed
};

class VehicleController : public Component {
public:
    VehicleController();
    ~VehicleController() override;

    bool isPlayer = true;
    bool canControl = true;  // false: inputs are ignored and the vehicle coasts to a stop
    float throttleInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    float maxSteerAngle = 35;  // degrees at a standstill; less at speed
    float speed = 0;           // km/h, forward; written every step

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    DriveInputs inputs() const { return {throttleInput, brakeInput, steerInput}; }
    void setInputs(DriveInputs in);
    bool driving() const;  // the raycast vehicle is in the physics world
    int wheelsOnGround() const;
    // What the vehicle steered by on its last step (for tests and overlays).
    DriveInputs lastApplied() const { return applied_; }

    class Drive;  // the raycast vehicle (Bullet)

private:
    friend class Drive;
    void build();
    void fixedStep(float dt);
    DriveInputs chooseInputs(float dt);
    void placeWheels();

    std::unique_ptr<Drive> drive_;
    float topSpeed_ = 0, launch_ = 0, powerPerKg_ = 0, mass_ = 0;
    std::vector<Handle<Object>> wheelObjects_;
    std::vector<Vec3> wheelConnections_;  // chassis space
    AutopilotBrain playerBrain_;
    KeyboardDriver playerKeyboard_;
    bool warned_ = false;
    DriveInputs applied_;
    float steerNow_ = 0;
};

}  // namespace sc
