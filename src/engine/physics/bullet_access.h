#pragma once
// Bullet-level access to a PhysicsWorld, for code that builds on Bullet itself
// (the vehicle kit's raycast vehicle). Everything else uses physics.h and
// physics_world.h, which keep Bullet out of sight.
//
// Collision groups: every object is in one group and tests only the groups in
// its mask. Rays cast for queries and wheels use kGroupQuery with kSolidMask,
// so they never hit trigger volumes.
#include <btBulletDynamicsCommon.h>

#include <functional>

#include "engine/physics/physics_world.h"

namespace sc::bullet {

constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupTrigger = 8;
constexpr int kGroupQuery = 16;
constexpr int kSolidMask = kGroupDynamic | kGroupStatic | kGroupKinematic;

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

btDiscreteDynamicsWorld& dynamicsWorld(PhysicsWorld& world);

// The closest hit of a ray on solid geometry (kGroupQuery against kSolidMask:
// never a trigger), precise on large boxes too, passing through `skip` (a
// vehicle's own chassis, the object a query ignores). Both the world's
// raycasts and the wheels' cast with it.
class SolidRay final : public btCollisionWorld::ClosestRayResultCallback {
public:
    SolidRay(const btVector3& from, const btVector3& to, const btCollisionObject* skip = nullptr);
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    const btCollisionObject* skip;
};

// The Bullet body of a RigidBody that takes part in `world` (pending changes
// are applied first), or null.
btRigidBody* body(PhysicsWorld& world, RigidBody& rb);

// The object a Bullet collision object stands for (body object or collider object).
Object* objectOf(const btCollisionObject* co);

// Adds `action` to the world, tied to `rb`'s body: it runs inside every step and
// is taken out (then `onDetached` is called) when the body leaves the world.
// False when the body does not take part.
bool attachAction(PhysicsWorld& world, RigidBody& rb, btActionInterface& action, std::function<void()> onDetached);
void detachAction(PhysicsWorld& world, btActionInterface& action);

}  // namespace sc::bullet
