#include "engine/physics/physics.h"

namespace sc {

void registerPhysicsTypes(TypeRegistry& r) {
    r.add<RigidBody>("RigidBody")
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
    r.add<Collider>("Collider").field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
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
