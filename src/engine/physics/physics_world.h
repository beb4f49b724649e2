#pragma once
// The physics world of a session: Bullet bodies for the RigidBody and Collider
// components, stepped by the Engine in fixed steps (engine().setPhysics(&world)).
//
// One step: bring Bullet up to date with the components (added, removed,
// kinematic and frozen axes, teleports), simulate `dt`, write the poses of the
// moving bodies back to their objects, then work out trigger overlaps and new
// solid contacts and call the components (see physics.h for the order).
// Components register with current(), the most recently created world; without
// one they simply take no part. Game thread only.
#include <cstddef>
#include <memory>
#include <optional>

#include "engine/core/math.h"
#include "engine/physics/physics_system.h"

namespace sc {

class Object;
class RigidBody;
class Collider;

class PhysicsWorld final : public PhysicsSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* current();

    void step(float dt) override;
    // Applies pending additions, removals, state changes and teleports now
    // (every step and every query begins with it).
    void sync();

    void setGravity(Vec3 g);
    Vec3 gravity() const;

    struct RayHit {
        Object* object = nullptr;  // the collider's object, or the body's object for a body
        Vec3 point;
        Vec3 normal;
        float distance = 0;
    };
    // Closest solid hit on the segment (triggers are never hit); `ignore`'s body is skipped.
    std::optional<RayHit> raycast(Vec3 from, Vec3 to, const Object* ignore = nullptr);

    // What the world holds, for tests and overlays.
    std::size_t bodyCount() const;     // rigid bodies
    std::size_t staticCount() const;   // static colliders
    std::size_t triggerCount() const;  // trigger volumes
    std::size_t stepCount() const;
    std::size_t pairCount() const;  // Bullet's overlapping pairs (at most kMaxOverlappingPairs)

    // After a scene unload: the pending removals applied, then the room Bullet's
    // lists kept for a crowded scene (64 KiB and more, four times what they
    // hold) given back. Returns the bytes given back.
    std::size_t releaseUnusedMemory() override;

    // --- called by the components
    void add(RigidBody& b);
    void remove(RigidBody& b);
    void add(Collider& c);
    void remove(Collider& c);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sc
