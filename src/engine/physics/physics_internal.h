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
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/handle.h"
#include "engine/core/slot_pool.h"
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
    // Gives back the room of the manifold list past what it holds (after a
    // scene of many contacts); the order of the manifolds stays.
    std::size_t shrinkManifoldList(std::size_t keepAtLeast);
};

// Bullet's broadphase test of a pair (group and mask), and the world's cap on
// its pairs: at kMaxOverlappingPairs pairs no new one is made, with one warning.
class PairCap final : public btOverlapFilterCallback {
public:
    explicit PairCap(const btOverlappingPairCache& pairs) : pairs_(&pairs) {}
    void watch(const btOverlappingPairCache& pairs) { pairs_ = &pairs; }
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    bool reached() const { return warned_; }

private:
    const btOverlappingPairCache* pairs_;
    mutable bool warned_ = false;
};

// The solver, whose scratch lists (one entry a contact point and more) stay as
// large as the largest step needed; releaseScratch gives them back between steps.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    std::size_t scratchBytes() const;
    void releaseScratch();
};

struct BodyEntry;

// Deletes a Bullet object a collider entry holds either in its own storage (only
// the destructor runs) or on the heap.
struct BulletDelete {
    bool inPlace = false;
    template <class T>
    void operator()(T* p) const {
        if (inPlace) p->~T();
        else delete p;
    }
};
template <class T>
using BulletPtr = std::unique_ptr<T, BulletDelete>;

// An entry lives in the physics world's pool. It holds its collision object, and
// its shape when that is a box or a sphere (most colliders), in its own storage:
// one slot a collider, slots in the order the colliders came, nothing for the heap
// to find when a scene is built or unloaded.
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
    alignas(16) std::byte shapeRoom[std::max(sizeof(btBoxShape), sizeof(btSphereShape))];
    alignas(16) std::byte objectRoom[std::max(sizeof(btCollisionObject), sizeof(btGhostObject))];
    BulletPtr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertexData;
    std::vector<int> indexData;
    std::vector<float> heightData;
    btTransform local = btTransform::getIdentity();  // shape pose relative to the object's pose
    BulletPtr<btCollisionObject> standalone;         // static object or ghost
    std::uint64_t poseVersion = kNoVersion;
    std::vector<std::uint64_t> inside;  // trigger: bodies overlapping after the last step, ascending

    ColliderEntry() = default;
    ColliderEntry(const ColliderEntry&) = delete;
    ColliderEntry& operator=(const ColliderEntry&) = delete;

    // Builds the shape in the entry's storage (the old one must be gone).
    template <class S, class... Args>
    S* placeShape(Args&&... args) {
        static_assert(sizeof(S) <= sizeof(shapeRoom) && alignof(S) <= 16);
        SC_ASSERT(!shape, "placing a shape over another");
        S* s = ::new (shapeRoom) S(std::forward<Args>(args)...);
        shape = BulletPtr<btCollisionShape>(s, {true});
        return s;
    }
    void takeShape(std::unique_ptr<btCollisionShape> s) { shape = BulletPtr<btCollisionShape>(s.release(), {false}); }
    template <class O>
    O* placeObject() {
        static_assert(sizeof(O) <= sizeof(objectRoom) && alignof(O) <= 16);
        SC_ASSERT(!standalone, "placing a collision object over another");
        O* o = ::new (objectRoom) O();
        standalone = BulletPtr<btCollisionObject>(o, {true});
        return o;
    }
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
    detail::Solver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostCallback;
    detail::PairCap pairCap{*broadphase.getOverlappingPairCache()};
    btSphereShape placeholder{0.05f};  // the shape of a body without colliders

    SlotPool<ColliderEntry> colliderPool;
    std::vector<std::unique_ptr<BodyEntry>> bodies;  // ascending ids
    std::vector<ColliderEntry*> colliders;           // ascending ids, in colliderPool
    std::uint64_t nextId = 1;
    bool structureDirty = false;
    bool inStep = false;
    std::size_t steps = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touching;  // solid pairs after the last step
    std::vector<ContactEvent> events;

    Impl() {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairCap);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
    }

    // --- structure
    void rebuildStructure();
    BodyEntry* findOwner(const Object& o) const;
    void buildShape(ColliderEntry& c);
    void makeStandalone(ColliderEntry& c);
    void dropStandalone(ColliderEntry& c);
    void dropDeadStandalones(std::size_t leaving);  // leaving: dead entries with a standalone object
    void rebuildBody(BodyEntry& b);
    void addBodyToWorld(BodyEntry& b);
    void removeBodyFromWorld(BodyEntry& b);
    void detachActions(BodyEntry& b);

    // --- memory
    std::size_t releaseUnused();
    std::size_t shrinkPairCache();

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
