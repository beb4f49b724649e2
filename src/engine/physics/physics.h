#pragma once
// Physics components: a rigid body and the colliders that give it (or the static
// world) a shape. The PhysicsWorld of the session simulates them on Bullet.
//
// - A collider belongs to the nearest enabled RigidBody on its own object or an
//   ancestor and becomes a part of that body's compound shape; a collider with
//   no body is static geometry. Colliders placed under a body keep the pose they
//   had relative to it when the body was (re)built.
// - A collider with isTrigger is a trigger volume. It pushes nothing and reports
//   OnTriggerEnter, then OnTriggerStay once per fixed step, then OnTriggerExit
//   for every body that can move (dynamic or kinematic) overlapping it; it never
//   tests against static geometry. A trigger under a body moves with it.
// - A solid contact that begins reports OnCollisionEnter to both sides.
// - The callbacks of a step run after the step, in a fixed order: triggers in the
//   order they were added, for each its bodies in the order they were added
//   (exit, enter or stay); then collisions ordered the same way. Both objects get
//   the call with the other side's object (a body's side is its body object).
// - A component takes part while it is enabled and its object is active;
//   deactivating or destroying it takes it out of the world (no exit is sent).
//   An object whose pose game code sets (a teleport) moves its body or collider
//   before the next step; contacts follow on that step.
// - What a scene can cost is bounded: one scene file holds at most
//   kMaxSceneBodies rigid bodies and kMaxSceneColliders colliders (a file with
//   more is refused), and the world keeps at most kMaxOverlappingPairs pairs of
//   objects whose bounds overlap; past it, new overlaps are ignored (they push
//   nothing and report nothing) until pairs end, with one warning. The game's
//   scenes hold a few hundred colliders and a dozen bodies.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace sc {

class PhysicsWorld;

inline constexpr std::size_t kMaxSceneBodies = 512;
inline constexpr std::size_t kMaxSceneColliders = 32768;
inline constexpr std::size_t kMaxOverlappingPairs = 16384;

class RigidBody : public Component {
public:
    float mass = 1;
    float drag = 0;            // linear damping, fraction of velocity lost per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // moved only by game code, pushes dynamic bodies
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

    void setKinematic(bool k) { isKinematic = k; }
    // Freezes (or frees) every position and rotation axis.
    void freezeAll(bool frozen = true);
    bool allFrozen() const;

    // Zero while the body is not in a world.
    Vec3 velocity() const;
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setVelocity(Vec3 v);
    void setAngularVelocity(Vec3 w);
    void addForce(Vec3 force);      // newtons, for the next step
    void addImpulse(Vec3 impulse);  // newton-seconds, now

    void OnEnable() override;
    void OnDisable() override;

    // The world's record of this body while it takes part (physics internals only).
    void* physicsEntry = nullptr;
};

enum class ColliderKind { Box, Sphere, Convex, Mesh, Heightfield };

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{};  // offset of the shape from the object, in the object's axes

    virtual ColliderKind kind() const = 0;
    void OnEnable() override;
    void OnDisable() override;

    void* physicsEntry = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // full extents, before the object's scale
    ColliderKind kind() const override { return ColliderKind::Box; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderKind kind() const override { return ColliderKind::Sphere; }
};

// The convex hull of a point cloud.
class ConvexCollider : public Collider {
public:
    std::vector<Vec3> points;
    ColliderKind kind() const override { return ColliderKind::Convex; }
};

// A triangle mesh: `triangles` holds three vertex indices per triangle. Static
// geometry and triggers only; on a dynamic body it collides as its convex hull.
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    ColliderKind kind() const override { return ColliderKind::Mesh; }
};

// The height grid of the Terrain component on the same object, as static ground.
class HeightfieldCollider : public Collider {
public:
    ColliderKind kind() const override { return ColliderKind::Heightfield; }
};

void registerPhysicsTypes(TypeRegistry& r);

}  // namespace sc
