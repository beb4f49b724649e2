#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/bullet_access.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"
#include "platform/vehicle/kit_registry.h"

namespace sc {

namespace {

constexpr float kWheelRadius = 0.4f;
constexpr float kSuspensionRest = 0.35f;
constexpr float kBrakeDecel = 9.0f;      // m/s² at full brake
constexpr float kCoastDecel = 0.8f;      // m/s² with no pedal pressed (engine braking, rolling)
constexpr float kReverseTop = 6.0f;      // m/s
constexpr float kSteerRate = 3.0f;       // steering input units per second
constexpr float kGravity = 9.81f;

// Wheel rays hit solid geometry only (never triggers) and never their own chassis.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btDiscreteDynamicsWorld& world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        bullet::SolidRay cb(from, to, chassis_);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    btDiscreteDynamicsWorld& world_;
    const btCollisionObject* chassis_;
};

// std::clamp lets NaN through, so non-finite values become 0 first. Infinity therefore also gives
// 0, not 1.
float clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }
float clampSigned(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, -1.0f, 1.0f); }

}  // namespace

class VehicleController::Drive final : public btRaycastVehicle {
public:
    // The base receives the raycaster's address before that member is constructed. Bullet's
    // constructor just stores it; rays are cast later, from updateVehicle.
    Drive(VehicleController& owner, const btVehicleTuning& tuning, btRigidBody* chassis, btDiscreteDynamicsWorld& world)
        : btRaycastVehicle(tuning, chassis, &raycaster_), owner_(owner), raycaster_(world, chassis) {}
    // Replaces Bullet's own action, which would update the wheels straight away, so that fixedStep
    // can set this step's forces first.
    void updateAction(btCollisionWorld*, btScalar dt) override { owner_.fixedStep(dt); }

private:
    VehicleController& owner_;
    WheelRaycaster raycaster_;
};

// With the default statistics of 30, the three formulas give 21 m/s, 4.1 m/s² and 35 W/kg.
float VehicleTuning::topSpeed() const { return 12.0f + 0.3f * speed; }
float VehicleTuning::launchAcceleration() const { return 2.0f + 0.07f * acceleration; }
float VehicleTuning::powerPerKilogram() const { return 8.0f + 0.9f * power; }

// Defined here because the unique_ptr needs the complete Drive type, which the header only
// declares.
VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

void VehicleController::setInputs(DriveInputs in) {
    throttleInput = clamp01(in.throttle);
    brakeInput = clamp01(in.brake);
    steerInput = clampSigned(in.steer);
}

bool VehicleController::driving() const { return drive_ != nullptr; }

int VehicleController::wheelsOnGround() const {
    if (!drive_) return 0;
    int n = 0;
    for (int i = 0; i < drive_->getNumWheels(); ++i) n += drive_->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    return n;
}

void VehicleController::OnEnable() { kit_registry::vehicleEnabled(*this); }

void VehicleController::Start() { build(); }

// Start may have found no physics world or body yet, and the raycast vehicle can be dropped later,
// so building is retried each frame.
void VehicleController::Update() {
    if (!drive_) build();
    placeWheels();
}

void VehicleController::OnDisable() {
    kit_registry::vehicleDisabled(*this);
    if (drive_) {
        // Detach before destroying, or the world would keep a pointer to a deleted action.
        if (PhysicsWorld* w = PhysicsWorld::current()) bullet::detachAction(*w, *drive_);
        drive_.reset();
    }
}

// Does nothing if already built. An early return leaves drive_ null, so Update calls again next
// frame; warned_ keeps the missing body from being logged each time.
void VehicleController::build() {
    if (drive_) return;
    PhysicsWorld* world = PhysicsWorld::current();
    if (!world) return;
    auto* rb = gameObject().getComponent<RigidBody>();
    if (!rb) {
        if (!warned_) Log::warning("VehicleController on " + gameObject().path() + " has no RigidBody: it cannot drive");
        warned_ = true;
        return;
    }
    VehicleTuning fallback;
    const VehicleTuning* t = gameObject().getComponentInChildren<VehicleTuning>();
    if (!t) t = &fallback;
    topSpeed_ = t->topSpeed();
    launch_ = t->launchAcceleration();
    powerPerKg_ = t->powerPerKilogram();
    mass_ = t->mass > 0 ? t->mass : 1200.0f;
    rb->mass = mass_;
    btRigidBody* chassis = bullet::body(*world, *rb);
    if (!chassis) return;

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 30;
    tuning.m_suspensionCompression = 3.2f;
    tuning.m_suspensionDamping = 4.4f;
    tuning.m_maxSuspensionTravelCm = 40;
    tuning.m_frictionSlip = 3.0f;
    // The limit is per wheel: three times the whole weight, about 35,300 N for 1200 kg.
    tuning.m_maxSuspensionForce = mass_ * kGravity * 3;
    drive_ = std::make_unique<Drive>(*this, tuning, chassis, bullet::dynamicsWorld(*world));
    // Right, up and forward are axes 0, 1 and 2; fixedStep and chooseInputs read basis column 2 as
    // forward to match.
    drive_->setCoordinateSystem(0, 1, 2);

    // Wheel centres at rest: the model's wheel objects, else a generic layout.
    wheelObjects_.clear();
    wheelConnections_.clear();
    std::vector<Vec3> rest;
    if (t->wheels.size() == 4) {
        // Wheel positions are brought into the vehicle's own space. An empty handle still takes a
        // slot, which keeps the order that makes indices 0 and 1 the front wheels.
        Quat inv = gameObject().rotation().conjugate();
        for (auto& h : t->wheels) {
            Object* w = h.get();
            rest.push_back(w ? inv.rotate(w->position() - gameObject().position()) : Vec3{});
            wheelObjects_.push_back(h);
        }
    } else {
        rest = {{-0.85f, 0, 1.35f}, {0.85f, 0, 1.35f}, {-0.85f, 0, -1.35f}, {0.85f, 0, -1.35f}};
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // The suspension hangs from a point one rest length above the wheel centre: a centre at y
        // 0.4 gives 0.75, and 0.35 down leads back to it.
        Vec3 conn = rest[i] + Vec3{0, kSuspensionRest, 0};
        wheelConnections_.push_back(conn);
        btWheelInfo& w = drive_->addWheel(bullet::toBt(conn), btVector3(0, -1, 0), btVector3(-1, 0, 0), kSuspensionRest,
                                          kWheelRadius, tuning, i < 2);
        w.m_rollInfluence = 0.1f;
    }
    // Bullet stops simulating a sleeping body, so a parked vehicle would not answer the throttle.
    chassis->setActivationState(DISABLE_DEACTIVATION);
    // The callback empties drive_, so the next Update builds a new raycast vehicle.
    bullet::attachAction(*world, *rb, *drive_, [this] { drive_.reset(); });
}

DriveInputs VehicleController::chooseInputs(float dt) {
    if (!canControl) return {};
    const btTransform& tr = drive_->getRigidBody()->getWorldTransform();
    AutopilotBrain::State s;
    s.position = bullet::fromBt(tr.getOrigin());
    s.forward = bullet::fromBt(tr.getBasis().getColumn(2));
    s.speed = speed / 3.6f;
    s.topSpeed = topSpeed_;
    s.maxSteer = maxSteerAngle;
    auto targetOf = [](Object* o) -> std::optional<Vec3> {
        if (!o) return std::nullopt;
        return o->position();
    };
    auto* ap = gameObject().getComponent<Autopilot>();
    if (ap && ap->isActiveAndEnabled()) {
        if (ap->cruiseSpeed > 0) s.topSpeed = std::min(s.topSpeed, ap->cruiseSpeed);
        return ap->brain.step(s, targetOf(ap->target.get()), dt);
    }
    VehicleKit& kit = VehicleKit::instance();
    if (isPlayer && kit.playerAutopilot()) {
        std::optional<Vec3> target = targetOf(kit.autopilotTarget());
        if (kit.playerAutopilotStyle() == AutopilotStyle::Keyboard) return playerKeyboard_.step(s, target, dt);
        return playerBrain_.step(s, target, dt);
    }
    return inputs();
}

void VehicleController::fixedStep(float dt) {
    btRigidBody* chassis = drive_->getRigidBody();
    if (chassis->isStaticOrKinematicObject() || chassis->getInvMass() == 0 || chassis->getLinearFactor().isZero()) {
        speed = 0;
        return;
    }
    // Something else may have changed the state since build; the forced call sets it whatever the
    // current state is.
    if (chassis->getActivationState() != DISABLE_DEACTIVATION) chassis->forceActivationState(DISABLE_DEACTIVATION);
    btVector3 forward = chassis->getWorldTransform().getBasis().getColumn(2);
    float v = chassis->getLinearVelocity().dot(forward);
    speed = v * 3.6f;

    // The input fields are public and the autopilots bypass setInputs, so the chosen values are
    // clamped again before use.
    DriveInputs in = chooseInputs(dt);
    in = {clamp01(in.throttle), clamp01(in.brake), clampSigned(in.steer)};
    applied_ = in;

    // At 1/60 s the steering moves at most 0.05 per step, so centre to full lock takes a third of
    // a second.
    float maxStep = kSteerRate * dt;
    steerNow_ += std::clamp(in.steer - steerNow_, -maxStep, maxStep);
    // The lock shrinks with speed to half: 35 degrees at rest, 26.25 at 12.5 m/s, 17.5 from 25 m/s
    // up.
    float lock = maxSteerAngle * (1.0f - 0.5f * std::min(std::fabs(v) / 25.0f, 1.0f));
    float steerAngle = steerNow_ * lock * kDeg2Rad;

    float force = 0, brakeForce = 0;
    if (in.throttle > 0.01f) {
        if (v < topSpeed_) {
            // Launch force rules at low speed and power beyond it. With default tuning that is
            // 4920 N up to about 8.5 m/s, then 42,000 W divided by speed, or 2100 N at 20 m/s. The
            // floor of 1 avoids dividing by zero.
            float pull = std::min(mass_ * launch_, mass_ * powerPerKg_ / std::max(std::fabs(v), 1.0f));
            float limiter = std::clamp(topSpeed_ - v, 0.0f, 1.0f);  // eases off in the last m/s
            force = in.throttle * pull * limiter;
        }
    } else if (in.brake > 0.01f) {
        // Throttle wins when both pedals are pressed. Above 0.8 m/s the brake pedal slows the
        // wheels; below that it drives backwards at 60% of the launch force until 6 m/s in
        // reverse.
        if (v > 0.8f) brakeForce = in.brake * mass_ * kBrakeDecel;
        else if (v > -kReverseTop) force = -in.brake * mass_ * launch_ * 0.6f;
    } else {
        brakeForce = mass_ * kCoastDecel;
    }
    for (int i = 0; i < drive_->getNumWheels(); ++i) {
        drive_->applyEngineForce(force / 4, i);
        // Bullet takes engine force in newtons but the brake as an impulse, hence the dt. Full
        // braking at 1200 kg is 2700 N per wheel, or 45 N·s at 1/60 s.
        drive_->setBrake(brakeForce / 4 * dt, i);
        drive_->setSteeringValue(i < 2 ? steerAngle : 0, i);
    }
    // Must come last, since it uses the forces and steering just set.
    drive_->updateVehicle(dt);
}

void VehicleController::placeWheels() {
    if (!drive_) return;
    for (std::size_t i = 0; i < wheelObjects_.size() && i < wheelConnections_.size(); ++i) {
        Object* w = wheelObjects_[i].get();
        if (!w) continue;
        const btWheelInfo& info = drive_->getWheelInfo(static_cast<int>(i));
        // A wheel in the air has no measured length and is drawn at its rest position.
        float length = info.m_raycastInfo.m_isInContact ? info.m_raycastInfo.m_suspensionLength : kSuspensionRest;
        Vec3 local = wheelConnections_[i] - Vec3{0, length, 0};
        Quat inv = w->parent() ? w->parent()->rotation().conjugate() : Quat::identity();
        Vec3 world = gameObject().position() + gameObject().rotation().rotate(local);
        w->setPosition(world);
        // The right-hand rotation applies first: the wheel rolls about its axle, then the steering
        // turns axle and wheel together.
        Quat spin = Quat::angleAxis(info.m_steering * kRad2Deg, Vec3::up()) *
                    Quat::angleAxis(-info.m_rotation * kRad2Deg, Vec3::right());
        // The parent's inverse cancels its rotation, so the wheel follows the vehicle even when
        // nested under a rotated model.
        w->setLocalRotation((inv * gameObject().rotation() * spin).normalized());
    }
}

}  // namespace sc
