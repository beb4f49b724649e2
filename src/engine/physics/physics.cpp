#include "engine/physics/physics.h"

#include "engine/physics/physics_internal.h"

namespace sc {

using bullet::fromBt;
using bullet::toBt;
using detail::BodyEntry;

namespace {

// The body's entry, built if it is still pending; null when it takes no part.
BodyEntry* liveEntry(const RigidBody& rb) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w || !rb.physicsEntry) return nullptr;
    auto* e = static_cast<BodyEntry*>(rb.physicsEntry);
    // Only a body that is not built yet costs a sync(). The entry is then read again, because
    // physicsEntry may have changed during the call.
    if (!e->body) {
        w->sync();
        if (!rb.physicsEntry) return nullptr;
        e = static_cast<BodyEntry*>(rb.physicsEntry);
    }
    return e->body && !e->dead ? e : nullptr;
}

}  // namespace

void RigidBody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->add(*this);
}

void RigidBody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->remove(*this);
    // Cleared even when there is no current world, so liveEntry() cannot follow a stale pointer
    // later.
    physicsEntry = nullptr;
}

void RigidBody::freezeAll(bool frozen) {
    freezePositionX = freezePositionY = freezePositionZ = frozen;
    freezeRotationX = freezeRotationY = freezeRotationZ = frozen;
}

bool RigidBody::allFrozen() const {
    return freezePositionX && freezePositionY && freezePositionZ && freezeRotationX && freezeRotationY && freezeRotationZ;
}

Vec3 RigidBody::velocity() const {
    BodyEntry* e = liveEntry(*this);
    return e ? fromBt(e->body->getLinearVelocity()) : Vec3{};
}

Vec3 RigidBody::angularVelocity() const {
    BodyEntry* e = liveEntry(*this);
    return e ? fromBt(e->body->getAngularVelocity()) : Vec3{};
}

void RigidBody::setVelocity(Vec3 v) {
    if (BodyEntry* e = liveEntry(*this)) {
        // With a linear factor of (0, 1, 1), a requested (3, 2, 0) is set as (0, 2, 0).
        e->body->setLinearVelocity(toBt(v) * e->body->getLinearFactor());  // frozen axes stay still
        // Bullet does not move a sleeping body, so without waking it the new velocity would have
        // no effect yet.
        e->body->activate(true);
    }
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (BodyEntry* e = liveEntry(*this)) {
        e->body->setAngularVelocity(toBt(w) * e->body->getAngularFactor());
        e->body->activate(true);
    }
}

void RigidBody::addForce(Vec3 f) {
    if (BodyEntry* e = liveEntry(*this)) {
        // Bullet adds this to the force gathered for the next step, so several calls sum up. It
        // applies the linear factor itself, unlike in setVelocity().
        e->body->applyCentralForce(toBt(f));
        e->body->activate(true);
    }
}

void RigidBody::addImpulse(Vec3 i) {
    if (BodyEntry* e = liveEntry(*this)) {
        // Changes the velocity at once by impulse divided by mass: an impulse of 4 on a mass of 2
        // adds 2 along a free axis.
        e->body->applyCentralImpulse(toBt(i));
        e->body->activate(true);
    }
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->add(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->remove(*this);
    physicsEntry = nullptr;
}

void registerPhysicsTypes(TypeRegistry& r) {
    static constexpr SceneCap kBodies{"rigid bodies", kMaxSceneBodies};
    static constexpr SceneCap kColliders{"colliders", kMaxSceneColliders};
    r.add<RigidBody>("RigidBody")
        .sceneCap(kBodies)
        .field("mass", &RigidBody::mass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("freezePositionX", &RigidBody::freezePositionX)
        .field("freezePositionY", &RigidBody::freezePositionY)
        .field("freezePositionZ", &RigidBody::freezePositionZ)
        .field("freezeRotationX", &RigidBody::freezeRotationX)
        .field("freezeRotationY", &RigidBody::freezeRotationY)
        .field("freezeRotationZ", &RigidBody::freezeRotationZ);
    r.add<Collider>("Collider")
        .sceneCap(kColliders)
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center);
    const TypeInfo& collider = r.get<Collider>();
    r.add<BoxCollider>("BoxCollider").base(collider).field("size", &BoxCollider::size);
    r.add<SphereCollider>("SphereCollider").base(collider).field("radius", &SphereCollider::radius);
    r.add<ConvexCollider>("ConvexCollider").base(collider).field("points", &ConvexCollider::points);
    r.add<MeshCollider>("MeshCollider")
        .base(collider)
        .field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles);
    r.add<HeightfieldCollider>("HeightfieldCollider").base(collider);
}

}  // namespace sc
