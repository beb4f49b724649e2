#pragma once
// The physics world's own records, shared by its source files (physics_world.cpp,
// physics.cpp, bullet_access.cpp). Nothing outside engine/physics includes it.
//
// Every RigidBody and Collider that takes part has an entry; a component points at
// its entry (physicsEntry) while it is enabled. Removal only marks an entry dead,
// in constant time through that pointer; the next sync() takes every dead entry
// out of Bullet and frees it in one pass, so nothing Bullet holds is freed between
// two syncs.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/physics/bullet_access.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace sc::detail {

// What a Bullet collision object stands for (its user index).
enum EntryKind : int { kBodyEntry = 1, kStaticEntry = 2, kTriggerEntry = 3 };

constexpr int kDynamicMask = bullet::kSolidMask | bullet::kGroupTrigger | bullet::kGroupQuery;
constexpr int kKinematicMask = bullet::kGroupDynamic | bullet::kGroupTrigger | bullet::kGroupQuery;
constexpr int kStaticMask = bullet::kGroupDynamic | bullet::kGroupQuery;
constexpr int kTriggerMask = bullet::kGroupDynamic | bullet::kGroupKinematic;
constexpr std::uint64_t kNoVersion = ~0ull;

// Trigger pairs run no narrowphase inside the step: triggers make their own
// exact test after it, at the poses the step produced. During that test every
// pair is tested, sleeping or not (some algorithms only make a contact manifold
// for a pair the dispatcher says needs one).
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool exactTest = false;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (exactTest) return true;
        if (a->getUserIndex() == kTriggerEntry || b->getUserIndex() == kTriggerEntry) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

struct BodyEntry;

struct ColliderEntry {
    std::uint64_t id = 0;
    const void* world = nullptr;  // the PhysicsWorld::Impl holding it
    Handle<Collider> comp;
    Handle<Object> object;
    ColliderKind kind = ColliderKind::Box;
    bool trigger = false;
    bool dead = false;
    bool shapeTried = false;
    bool shapeForBody = false;  // built as a dynamic body's part (meshes become hulls)
    BodyEntry* owner = nullptr;  // solid: the body holding the shape; trigger: the body it follows
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertexData;
    std::vector<int> indexData;
    std::vector<float> heightData;
    btTransform local = btTransform::getIdentity();  // shape pose relative to the object's pose
    std::unique_ptr<btCollisionObject> standalone;   // static object or ghost
    std::uint64_t poseVersion = kNoVersion;
    std::vector<std::uint64_t> inside;  // trigger: bodies overlapping after the last step, ascending
};

struct Action {
    btActionInterface* action;
    std::function<void()> onDetached;
};

struct BodyEntry {
    std::uint64_t id = 0;
    const void* world = nullptr;  // the PhysicsWorld::Impl holding it
    Handle<RigidBody> comp;
    Handle<Object> object;
    bool dead = false;
    bool partsDirty = true;
    bool inWorld = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    int parts = 0;
    // state last applied to Bullet
    bool kinematic = false;
    float mass = -1;
    bool gravity = true;
    Vec3 linearFactor{1, 1, 1};
    Vec3 angularFactor{1, 1, 1};
    float drag = -1, angularDrag = -1;
    std::uint64_t poseVersion = kNoVersion;
    std::vector<Action> actions;
};

struct ContactEvent {
    enum Kind { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter } kind;
    Handle<Object> first;   // trigger side, or the pair's lower id
    Handle<Object> second;  // body side, or the pair's higher id
};

}  // namespace sc::detail

namespace sc {

using detail::BodyEntry;
using detail::ColliderEntry;
using detail::ContactEvent;

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    detail::Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostCallback;
    btSphereShape placeholder{0.05f};  // the shape of a body without colliders

    std::vector<std::unique_ptr<BodyEntry>> bodies;        // ascending ids
    std::vector<std::unique_ptr<ColliderEntry>> colliders;  // ascending ids
    std::uint64_t nextId = 1;
    bool structureDirty = false;
    bool inStep = false;
    std::size_t steps = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touching;  // solid pairs after the last step
    std::vector<ContactEvent> events;

    Impl() {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
    }

    // --- structure
    void rebuildStructure();
    BodyEntry* findOwner(const Object& o) const;
    void buildShape(ColliderEntry& c);
    void makeStandalone(ColliderEntry& c);
    void dropStandalone(ColliderEntry& c);
    void dropDeadStandalones();
    void rebuildBody(BodyEntry& b);
    void addBodyToWorld(BodyEntry& b);
    void removeBodyFromWorld(BodyEntry& b);
    void detachActions(BodyEntry& b);

    // --- per step
    void applyBodyState(BodyEntry& b);
    void placeStandalone(ColliderEntry& c, bool force);
    void writeBack();
    void findTriggerEvents();
    void findCollisionEvents();
    void dispatchEvents();
    bool bodyAlive(std::uint64_t id) const;
    std::uint64_t entryId(const btCollisionObject* co) const;
    Object* entryObject(const btCollisionObject* co) const;
};

}  // namespace sc
