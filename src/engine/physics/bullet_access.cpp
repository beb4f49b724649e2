#include "engine/physics/bullet_access.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "engine/physics/physics_internal.h"

namespace sc {

using detail::Action;
using detail::BodyEntry;

namespace bullet {

btDiscreteDynamicsWorld& dynamicsWorld(PhysicsWorld& w) { return w.impl().world; }

SolidRay::SolidRay(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
    : ClosestRayResultCallback(from, to), skip(skip) {
    m_collisionFilterGroup = kGroupQuery;
    m_collisionFilterMask = kSolidMask;
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
}

bool SolidRay::needsCollision(btBroadphaseProxy* proxy) const {
    if (static_cast<const btCollisionObject*>(proxy->m_clientObject) == skip) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
}

btRigidBody* body(PhysicsWorld& w, RigidBody& rb) {
    // Pending changes go in before physicsEntry is read, so the pointer tested and cast below is
    // the one that holds afterwards.
    w.sync();
    if (!rb.physicsEntry) return nullptr;
    auto* e = static_cast<BodyEntry*>(rb.physicsEntry);
    return e->inWorld ? e->body.get() : nullptr;
}

Object* objectOf(const btCollisionObject* co) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && co ? w->impl().entryObject(co) : nullptr;
}

bool attachAction(PhysicsWorld& w, RigidBody& rb, btActionInterface& action, std::function<void()> onDetached) {
    if (!body(w, rb)) return false;
    auto* e = static_cast<BodyEntry*>(rb.physicsEntry);
    w.impl().world.addAction(&action);
    // Only the address is kept, so the action must stay alive until it is detached.
    e->actions.push_back({&action, std::move(onDetached)});
    return true;
}

// Searches the bodies for the action's record and erases it without calling onDetached; an unknown
// action changes nothing.
void detachAction(PhysicsWorld& w, btActionInterface& action) {
    for (auto& b : w.impl().bodies) {
        auto it = std::find_if(b->actions.begin(), b->actions.end(), [&](const Action& a) { return a.action == &action; });
        if (it == b->actions.end()) continue;
        w.impl().world.removeAction(&action);
        b->actions.erase(it);
        return;
    }
}

}  // namespace bullet

}  // namespace sc
