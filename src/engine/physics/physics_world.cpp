#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/prefetch.h"
#include "engine/core/small_blocks.h"
#include "engine/physics/physics_internal.h"
#include "engine/render/render.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace sc {

using bullet::fromBt;
using bullet::toBt;
using namespace detail;

namespace {

// The world made last. Its destructor sets this back to null; destroying an older world leaves it
// alone.
PhysicsWorld* g_current = nullptr;

// Bullet's heap is the pools of small blocks (its broadphase proxies and tree
// nodes are many and small). It is set at start-up, before anything of Bullet's
// is made, and never changed: a block must go back to the heap it came from.
void* bulletAllocate(std::size_t bytes, int alignment) {
    return small_blocks::allocateSized(bytes, static_cast<std::size_t>(alignment));
}
void bulletFree(void* p) { small_blocks::deallocateSized(p); }
// The comma expression calls Bullet for its effect and yields true. Before this initializer has
// run the flag reads false, which is what the assert in the PhysicsWorld constructor catches.
const bool g_bulletHeapSet = (btAlignedAllocSetCustomAligned(bulletAllocate, bulletFree), true);

// A manifold point this close counts as touching.
constexpr float kTouchDistance = 0.01f;

// A Bullet pose holds rotation and position only, so scale is left out here and built into the
// shapes through worldScale.
btTransform poseOf(const Object& o) { return btTransform(toBt(o.rotation()), toBt(o.position())); }

// Multiplies the local scales up the parent chain, axis by axis and without regard to rotation
// between levels. Signs are dropped at the end: a local x of 2 under a parent x of -3 gives 6.
Vec3 worldScale(const Object& o) {
    Vec3 s = o.localScale();
    for (const Object* p = o.parent(); p; p = p->parent()) {
        Vec3 ps = p->localScale();
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

Vec3 scaled(Vec3 v, Vec3 s) { return {v.x * s.x, v.y * s.y, v.z * s.z}; }

}  // namespace

// ------------------------------------------------------------------ structure

BodyEntry* PhysicsWorld::Impl::findOwner(const Object& o) const {
    // The search starts at the object itself and stops at the nearest live body. A RigidBody
    // without an entry, or with a dead one, is passed over, so its colliders go to a body further
    // up or, with none there, become static.
    for (const Object* p = &o; p; p = p->parent()) {
        if (auto* rb = p->getComponent<RigidBody>()) {
            if (rb->physicsEntry) {
                auto* e = static_cast<BodyEntry*>(rb->physicsEntry);
                if (!e->dead) return e;
            }
        }
    }
    return nullptr;
}

namespace {

// A convex or mesh collider: a hull, or for a static mesh its triangles.
// False (with a warning) when it has nothing to collide with.
bool buildPointsShape(ColliderEntry& c, Collider* comp, Vec3 s, const std::string& where) {
    const std::vector<Vec3>& pts = comp->kind() == ColliderKind::Convex
                                       ? static_cast<ConvexCollider*>(comp)->points
                                       : static_cast<MeshCollider*>(comp)->vertices;
    if (pts.empty()) {
        Log::warning("Collider on " + where + " has no points: it takes no part in physics");
        return false;
    }
    bool asHull = comp->kind() == ColliderKind::Convex || (c.owner && !c.trigger);
    if (comp->kind() == ColliderKind::Mesh && c.owner && !c.trigger)
        Log::warning("MeshCollider on " + where + " belongs to a body: it collides as its convex hull");
    if (asHull) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (Vec3 p : pts) hull->addPoint(toBt(scaled(p, s)), false);
        hull->recalcLocalAabb();
        c.takeShape(std::move(hull));
        return true;
    }
    const auto& tris = static_cast<MeshCollider*>(comp)->triangles;
    bool valid = !tris.empty() && tris.size() % 3 == 0;
    for (int t : tris) valid = valid && t >= 0 && t < static_cast<int>(pts.size());
    if (!valid) {
        Log::warning("MeshCollider on " + where +
                     " has no valid triangles (three indices each, within the vertices): it takes no part in physics");
        return false;
    }
    c.vertexData.clear();
    for (Vec3 p : pts) {
        Vec3 q = scaled(p, s);
        c.vertexData.insert(c.vertexData.end(), {q.x, q.y, q.z});
    }
    c.indexData = tris;
    c.mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(tris.size() / 3), c.indexData.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(pts.size()), c.vertexData.data(), static_cast<int>(3 * sizeof(btScalar)));
    c.takeShape(std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true));
    return true;
}

// A heightfield collider over the Terrain beside it.
bool buildHeightfieldShape(ColliderEntry& c, Object* obj, Vec3 s, const std::string& where) {
    auto* terrain = obj->getComponent<Terrain>();
    if (!terrain) {
        Log::warning("HeightfieldCollider on " + where + " has no Terrain beside it: it takes no part in physics");
        return false;
    }
    std::size_t want = static_cast<std::size_t>(std::max(terrain->columns, 0)) *
                       static_cast<std::size_t>(std::max(terrain->rows, 0));
    if (terrain->columns < 2 || terrain->rows < 2 || terrain->heights.size() != want || terrain->size.x <= 0 ||
        terrain->size.z <= 0) {
        Log::warning("Terrain on " + where + " is not a valid height grid (columns x rows heights, size > 0): " +
                     "its HeightfieldCollider takes no part in physics");
        return false;
    }
    c.heightData.assign(terrain->heights.begin(), terrain->heights.end());
    for (float& h : c.heightData) h *= s.y;
    auto [lo, hi] = std::minmax_element(c.heightData.begin(), c.heightData.end());
    float minH = *lo, maxH = *hi;
    if (maxH - minH < 0.001f) maxH = minH + 0.001f;
    auto hf = std::make_unique<btHeightfieldTerrainShape>(terrain->columns, terrain->rows, c.heightData.data(),
                                                          minH, maxH, 1, false);
    hf->setLocalScaling(btVector3(terrain->size.x * s.x / static_cast<float>(terrain->columns - 1), 1,
                                  terrain->size.z * s.z / static_cast<float>(terrain->rows - 1)));
    c.local.setOrigin(c.local.getOrigin() + btVector3(0, 0.5f * (minH + maxH), 0));
    c.takeShape(std::move(hf));
    return true;
}

}  // namespace

void PhysicsWorld::Impl::buildShape(ColliderEntry& c) {
    c.shapeTried = true;
    c.shape.reset();
    c.mesh.reset();
    Collider* comp = c.comp.get();
    Object* obj = c.object.get();
    if (!comp || !obj) return;
    Vec3 s = worldScale(*obj);
    c.local = btTransform(btQuaternion::getIdentity(), toBt(scaled(comp->center, s)));
    const std::string where = obj->path();
    switch (comp->kind()) {
        case ColliderKind::Box: {
            Vec3 size = scaled(static_cast<BoxCollider*>(comp)->size, s);
            btVector3 half(std::max(std::fabs(size.x) * 0.5f, 0.001f), std::max(std::fabs(size.y) * 0.5f, 0.001f),
                           std::max(std::fabs(size.z) * 0.5f, 0.001f));
            c.placeShape<btBoxShape>(half);
            break;
        }
        case ColliderKind::Sphere: {
            float r = std::fabs(static_cast<SphereCollider*>(comp)->radius) * std::max({s.x, s.y, s.z});
            c.placeShape<btSphereShape>(std::max(r, 0.001f));
            break;
        }
        case ColliderKind::Convex:
        case ColliderKind::Mesh:
            if (!buildPointsShape(c, comp, s, where)) return;
            break;
        case ColliderKind::Heightfield:
            if (!buildHeightfieldShape(c, obj, s, where)) return;
            break;
    }
    c.shapeForBody = c.owner && !c.trigger;
}

// Gives a collider that is not part of a body its own Bullet object: a ghost for a trigger, a
// static object otherwise. It does nothing if the object exists or no shape could be built, so it
// can run for every such collider at each rebuild.
void PhysicsWorld::Impl::makeStandalone(ColliderEntry& c) {
    if (c.standalone || !c.shape) return;
    if (c.trigger) {
        auto* ghost = c.placeObject<btGhostObject>();
        ghost->setCollisionShape(c.shape.get());
        ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
        ghost->setUserIndex(kTriggerEntry);
        ghost->setUserPointer(&c);
        // The pose is set before the object is added, so its broadphase proxy is made in the right
        // place.
        placeStandalone(c, true);
        world.addCollisionObject(c.standalone.get(), bullet::kGroupTrigger, kTriggerMask);
    } else {
        auto* co = c.placeObject<btCollisionObject>();
        co->setCollisionShape(c.shape.get());
        co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        co->setUserIndex(kStaticEntry);
        co->setUserPointer(&c);
        co->setFriction(0.9f);
        placeStandalone(c, true);
        world.addCollisionObject(c.standalone.get(), bullet::kGroupStatic, kStaticMask);
    }
    // Fixed objects sleep, so only moving ones have their bounds refreshed each step.
    c.standalone->setActivationState(ISLAND_SLEEPING);
    // This widens the bounds by Bullet's contact margin, which the proxy made on adding lacks. The
    // object sleeps, so the step would not do it.
    world.updateSingleAabb(c.standalone.get());
}

// Takes the object out of Bullet before destroying it, as the world still points at it. The
// overlap set goes too, so a trigger that gets a new ghost starts with nothing inside.
void PhysicsWorld::Impl::dropStandalone(ColliderEntry& c) {
    if (!c.standalone) return;
    world.removeCollisionObject(c.standalone.get());
    c.standalone.reset();
    c.inside.clear();
}

namespace {

// Bullet keeps its broadphase proxies of one stage in a doubly linked list.
void appendToStage(btDbvtProxy* proxy, btDbvtProxy*& list) {
    proxy->links[0] = nullptr;
    proxy->links[1] = list;
    if (list) list->links[0] = proxy;
    list = proxy;
}

// Empties both broadphase trees as btDbvt::clear does, walking them breadth first
// instead of by recursion: the queue of nodes still to visit says which nodes come
// next, so each is asked for well before it is read. A large tree does not fit in
// the caches, and a walk down it otherwise waits for memory at nearly every node.
void freeTrees(btDbvtBroadphase& broadphase) {
    constexpr std::size_t kAhead = 16;
    std::vector<btDbvtNode*> nodes;
    // A binary tree with n leaves has 2n - 1 nodes, so twice the leaves of both trees is room
    // enough for the queue not to grow.
    nodes.reserve(2 * static_cast<std::size_t>(broadphase.m_sets[0].m_leaves + broadphase.m_sets[1].m_leaves) + 2);
    for (btDbvt& tree : broadphase.m_sets) {
        // Both trees share the queue; the second starts where the first ended, past nodes that are
        // already freed.
        std::size_t k = nodes.size();
        if (tree.m_root) nodes.push_back(tree.m_root);
        for (; k < nodes.size(); ++k) {
            if (k + kAhead < nodes.size()) __builtin_prefetch(nodes[k + kAhead]);
            btDbvtNode* node = nodes[k];
            if (node->isinternal()) {
                // The children are queued before the node is freed, since their pointers are
                // stored in it.
                nodes.push_back(node->childs[0]);
                nodes.push_back(node->childs[1]);
            }
            btAlignedFree(node);
        }
        // The tree keeps one spare node for reuse. It is freed as well, and its pointer cleared
        // below, so that later inserts do not take a freed node.
        btAlignedFree(tree.m_free);
        tree.m_root = nullptr;
        tree.m_free = nullptr;
        tree.m_lkhd = -1;
        tree.m_leaves = 0;
        tree.m_opath = 0;
        tree.m_stkStack.clear();
    }
}

// Takes every object `leaving` accepts out of `world` at once. One by one, each
// proxy leaves its broadphase tree by a walk up a deep tree, a cache miss a level;
// here the pairs are swept once (which frees their contact manifolds and tells the
// ghost objects), and the trees and stage lists are built anew from the objects
// that stay, whose proxies and pairs are kept as they are.
template <class Leaving>
void removeObjects(btCollisionWorld& world, btDbvtBroadphase& broadphase, Leaving leaving) {
    struct Sweep final : btOverlapCallback {
        Leaving& leaving;
        explicit Sweep(Leaving& l) : leaving(l) {}
        bool processOverlap(btBroadphasePair& pair) override {
            return leaving(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject)) ||
                   leaving(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        }
    } sweep(leaving);
    // The pairs must go while the proxies are still alive, because each pair points at two of
    // them. Returning true from processOverlap makes the cache remove that pair.
    broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&sweep, world.getDispatcher());

    freeTrees(broadphase);
    for (btDbvtProxy*& list : broadphase.m_stageRoots) list = nullptr;
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    int kept = 0;
    const int ahead = static_cast<int>(kPrefetchAhead);
    for (int k = 0; k < objects.size(); ++k) {
        // Two prefetch distances work together: the object itself is asked for two spans ahead, so
        // that one span ahead its pointers can be read without a wait.
        if (k + 2 * ahead < objects.size()) prefetchBytes(objects[k + 2 * ahead], sizeof(btCollisionObject));
        if (k + ahead < objects.size()) {
            // fetched the round before: what the object points at can be asked for now
            const btCollisionObject* next = objects[k + ahead];
            __builtin_prefetch(next->getUserPointer());
            __builtin_prefetch(next->getBroadphaseHandle());
        }
        btCollisionObject* co = objects[k];
        auto* proxy = static_cast<btDbvtProxy*>(co->getBroadphaseHandle());
        if (leaving(co)) {
            // The pair sweep and the freed trees have left nothing in the broadphase that points
            // at this proxy. The handle and index are then cleared, so the object no longer counts
            // as being in a world.
            btAlignedFree(proxy);
            co->setBroadphaseHandle(nullptr);
            co->setWorldArrayIndex(-1);
            continue;
        }
        if (proxy) {
            // The broadphase keeps proxies that have stopped moving in its second tree, under
            // stage STAGECOUNT, and the rest in the first. Each staying proxy returns to the tree
            // and list its stage names, with a new leaf.
            btDbvt& tree = broadphase.m_sets[proxy->stage == btDbvtBroadphase::STAGECOUNT ? 1 : 0];
            proxy->leaf = tree.insert(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax), proxy);
            appendToStage(proxy, broadphase.m_stageRoots[proxy->stage]);
        }
        // Bullet finds an object in its array by this index when removing it, so the index has to
        // follow the object as the array closes up.
        co->setWorldArrayIndex(kept);
        objects[kept++] = co;
    }
    objects.resize(kept);
    broadphase.m_needcleanup = true;
}

}  // namespace

void PhysicsWorld::Impl::dropDeadStandalones(std::size_t leaving) {
    // A scene unload takes most of the world: sweeping it all at once is cheaper.
    if (leaving > 64 && 2 * leaving > static_cast<std::size_t>(world.getNumCollisionObjects())) {
        removeObjects(world, broadphase, [](const btCollisionObject* co) {
            int kind = co->getUserIndex();
            // The kind is checked before the cast, because a body's user pointer leads to a
            // BodyEntry instead.
            return (kind == kStaticEntry || kind == kTriggerEntry) &&
                   static_cast<const ColliderEntry*>(co->getUserPointer())->dead;
        });
        // Out of Bullet now; the objects go with their entries at the end of the sync.
        return;
    }
    for (auto& c : colliders)
        if (c->dead) dropStandalone(*c);
}

// Group and mask are fixed when a body is added. A body without parts gets mask 0, so its
// placeholder shape collides with nothing and rays, whose filter also asks the mask, pass it by.
void PhysicsWorld::Impl::addBodyToWorld(BodyEntry& b) {
    if (b.inWorld) return;
    if (b.kinematic) world.addRigidBody(b.body.get(), bullet::kGroupKinematic, b.parts ? kKinematicMask : 0);
    else world.addRigidBody(b.body.get(), bullet::kGroupDynamic, b.parts ? kDynamicMask : 0);
    b.inWorld = true;
}

void PhysicsWorld::Impl::removeBodyFromWorld(BodyEntry& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// The list is emptied first and all actions leave the world before the first callback runs, so a
// callback finds neither the entry nor Bullet holding any of them.
void PhysicsWorld::Impl::detachActions(BodyEntry& b) {
    std::vector<Action> actions;
    actions.swap(b.actions);
    for (auto& a : actions) world.removeAction(a.action);
    for (auto& a : actions)
        if (a.onDetached) a.onDetached();
}

// Builds the body's compound from the solid colliders it owns, and makes the Bullet body the first
// time. It leaves the body out of the world; applyBodyState, which runs later in the same sync,
// sets mass and inertia and adds it again.
void PhysicsWorld::Impl::rebuildBody(BodyEntry& b) {
    Object* obj = b.object.get();
    if (!obj) return;
    removeBodyFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>(false);
    btTransform inv = poseOf(*obj).inverse();
    int parts = 0;
    for (auto& c : colliders) {
        if (c->dead || c->trigger || c->owner != &b || !c->shape) continue;
        Object* co = c->object.get();
        if (!co) continue;
        // The part's pose is expressed relative to the body. Without rotation, a body at x = 10
        // and a collider at x = 12 with a centre offset of 1 give a part at x = 3.
        compound->addChildShape(inv * poseOf(*co) * c->local, c->shape.get());
        ++parts;
    }
    btCollisionShape* shape = parts ? static_cast<btCollisionShape*>(compound.get()) : &placeholder;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, btVector3(1, 1, 1));
        info.m_friction = 0.8f;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kBodyEntry);
        b.body->setUserPointer(&b);
    } else {
        // The same btRigidBody is kept across rebuilds, so its velocity, damping and factors
        // survive a change of parts.
        b.body->setCollisionShape(shape);
    }
    // The old compound is freed here, after the body has been given its new shape.
    b.compound = std::move(compound);
    b.parts = parts;
    btTransform pose = poseOf(*obj);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    // Records the pose as applied, so applyBodyState does not take it for a teleport.
    b.poseVersion = obj->poseVersion();
    b.mass = -1;  // mass and inertia are applied again for the new shape
    b.partsDirty = false;
}

// Brings Bullet in line with the components added and removed since the last sync. Order matters:
// dead objects leave Bullet first, then entries are freed, then living colliders find their owners
// and shapes, and only then are bodies rebuilt, because rebuildBody reads the owners and shapes of
// all colliders.
void PhysicsWorld::Impl::rebuildStructure() {
    structureDirty = false;
    // Colliders that left: their bodies lose a part, their objects leave Bullet.
    std::size_t leaving = 0;
    for (std::size_t k = 0; k < colliders.size(); ++k) {
        if (k + kPrefetchAhead < colliders.size()) {
            __builtin_prefetch(colliders[k + kPrefetchAhead]);
            __builtin_prefetch(&colliders[k + kPrefetchAhead]->standalone);
        }
        const ColliderEntry* c = colliders[k];
        if (!c->dead) continue;
        // The owner may itself be dead, but body entries are not freed until further down, so the
        // pointer still holds.
        if (c->owner && !c->trigger) c->owner->partsDirty = true;
        leaving += c->standalone ? 1 : 0;
    }
    dropDeadStandalones(leaving);
    // Bodies that left: their actions go with them, their colliders look for a new home.
    bool anyDeadBody = false;
    for (auto& b : bodies) {
        if (!b->dead) continue;
        anyDeadBody = true;
        detachActions(*b);
        removeBodyFromWorld(*b);
    }
    // The shapes the live bodies hold (a few parts each), to find those holding a dead one.
    std::unordered_map<const btCollisionShape*, BodyEntry*> held;
    for (auto& b : bodies) {
        if (b->dead || !b->compound) continue;
        for (int k = 0; k < b->compound->getNumChildShapes(); ++k) held.emplace(b->compound->getChildShape(k), b.get());
    }
    // Dead entries go, in the order they came; a live body holding one's shape lets
    // go of it first.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < colliders.size(); ++k) {
        if (k + kPrefetchAhead < colliders.size()) prefetchBytes(colliders[k + kPrefetchAhead], sizeof(ColliderEntry));
        ColliderEntry* c = colliders[k];
        // Cleared before the dead bodies are erased below, or the owner comparison in the last
        // loop would read a freed entry.
        if (anyDeadBody && c->owner && c->owner->dead) c->owner = nullptr;
        if (!c->dead) {
            colliders[kept++] = c;
            continue;
        }
        // The body is looked up by shape, through what its compound really holds. It leaves the
        // world and takes the placeholder until rebuildBody makes a compound without the dead
        // part.
        if (auto it = c->shape && !held.empty() ? held.find(c->shape.get()) : held.end(); it != held.end()) {
            BodyEntry* b = it->second;
            removeBodyFromWorld(*b);
            b->body->setCollisionShape(&placeholder);
            b->partsDirty = true;
        }
        colliderPool.destroy(c);
    }
    colliders.resize(kept);
    // Erasing keeps the order of the rest, so ids stay ascending, as the binary searches need.
    std::erase_if(bodies, [](auto& b) { return b->dead; });

    for (auto& c : colliders) {
        Object* obj = c->object.get();
        if (!obj) continue;
        // A heightfield is never given a body, so it is static, or a free trigger, even below a
        // RigidBody.
        BodyEntry* want = c->kind == ColliderKind::Heightfield ? nullptr : findOwner(*obj);
        if (want != c->owner) {
            // Moving a solid collider changes two bodies: the one that loses the part and the one
            // that gains it. A trigger only follows its owner, so neither needs a rebuild.
            if (!c->trigger && c->owner) c->owner->partsDirty = true;
            if (!c->trigger && want) want->partsDirty = true;
            c->owner = want;
        }
        bool forBody = c->owner && !c->trigger;
        if (!c->shapeTried || (c->kind == ColliderKind::Mesh && c->shapeForBody != forBody)) {
            // The object points at the shape, so it has to go before buildShape destroys the
            // shape.
            if (c->standalone) dropStandalone(*c);
            buildShape(*c);
        }
        if (forBody) dropStandalone(*c);
        else makeStandalone(*c);
    }
    for (auto& b : bodies)
        if (b->partsDirty) rebuildBody(*b);
}

// ------------------------------------------------------------------ per step

void PhysicsWorld::Impl::applyBodyState(BodyEntry& b) {
    RigidBody* rb = b.comp.get();
    Object* obj = b.object.get();
    if (!rb || !obj || !b.body) return;
    btRigidBody& body = *b.body;
    if (rb->isKinematic != b.kinematic || rb->mass != b.mass || !b.inWorld) {
        // Changing between kinematic and dynamic also changes the collision group and mask, which
        // Bullet takes only on adding; hence the body leaves and comes back.
        removeBodyFromWorld(b);
        b.kinematic = rb->isKinematic;
        b.mass = rb->mass;
        if (b.kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            // A kinematic body is moved by the game, not by forces, so it must not fall asleep and
            // miss its pose updates.
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            float m = rb->mass > 0 ? rb->mass : 1.0f;
            if (rb->mass <= 0) Log::warning("RigidBody on " + obj->path() + " has no positive mass: 1 is used");
            btVector3 inertia(0, 0, 0);
            // Inertia depends on the shape and the mass, which is why rebuildBody resets the
            // stored mass to get here again.
            body.getCollisionShape()->calculateLocalInertia(m, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(m, inertia);
            body.updateInertiaTensor();
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        b.gravity = !rb->useGravity;  // forces the gravity update below
        addBodyToWorld(b);
    }
    if (rb->useGravity != b.gravity) {
        b.gravity = rb->useGravity;
        if (b.gravity) {
            // Without the flag, Bullet would give the body the world's gravity again when it is
            // added or when the world's gravity changes. The mass is set before this point because
            // setGravity multiplies by it.
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    Vec3 lin{rb->freezePositionX ? 0.f : 1.f, rb->freezePositionY ? 0.f : 1.f, rb->freezePositionZ ? 0.f : 1.f};
    Vec3 ang{rb->freezeRotationX ? 0.f : 1.f, rb->freezeRotationY ? 0.f : 1.f, rb->freezeRotationZ ? 0.f : 1.f};
    if (!(lin == b.linearFactor)) {
        b.linearFactor = lin;
        body.setLinearFactor(toBt(lin));
        // The factor only limits later changes of velocity, so the speed already present along a
        // newly frozen axis is removed here.
        body.setLinearVelocity(body.getLinearVelocity() * toBt(lin));
    }
    if (!(ang == b.angularFactor)) {
        b.angularFactor = ang;
        body.setAngularFactor(toBt(ang));
        body.setAngularVelocity(body.getAngularVelocity() * toBt(ang));
    }
    if (rb->drag != b.drag || rb->angularDrag != b.angularDrag) {
        b.drag = rb->drag;
        b.angularDrag = rb->angularDrag;
        // Bullet's damping is a fraction from 0 to 1, so a drag of 3 acts as 1. The unclamped
        // values are stored, which keeps the comparison above from finding a change each time.
        body.setDamping(std::clamp(rb->drag, 0.0f, 1.0f), std::clamp(rb->angularDrag, 0.0f, 1.0f));
    }
    if (obj->poseVersion() != b.poseVersion) {
        // Game code set the pose: a teleport.
        btTransform pose = poseOf(*obj);
        body.setWorldTransform(pose);
        // The interpolation pose is set too, so that no motion is derived from the jump between
        // old and new place.
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
        world.updateSingleAabb(&body);
        b.poseVersion = obj->poseVersion();
    }
}

void PhysicsWorld::Impl::placeStandalone(ColliderEntry& c, bool force) {
    Object* obj = c.object.get();
    if (!obj || !c.standalone) return;
    // An object whose pose version has not changed is skipped, except when forced or when it is a
    // trigger following a body.
    if (!force && !(c.trigger && c.owner) && obj->poseVersion() == c.poseVersion) return;
    c.standalone->setWorldTransform(poseOf(*obj) * c.local);
    c.poseVersion = obj->poseVersion();
    // makeStandalone calls this before the object is added, when it has no proxy to update yet.
    if (c.standalone->getBroadphaseHandle()) world.updateSingleAabb(c.standalone.get());
}

// Copies simulated poses to the game objects. Sleeping and kinematic bodies are skipped: the first
// have not moved, and the pose of the second comes from the object.
void PhysicsWorld::Impl::writeBack() {
    for (auto& b : bodies) {
        if (!b->inWorld || b->kinematic || !b->body->isActive()) continue;
        Object* obj = b->object.get();
        if (!obj) continue;
        const btTransform& t = b->body->getWorldTransform();
        obj->setPosition(fromBt(t.getOrigin()));
        obj->setRotation(fromBt(t.getRotation()));
        // Setting the pose above changed the object's version. Storing it keeps the next sync from
        // treating the body's own motion as a teleport and waking it.
        b->poseVersion = obj->poseVersion();
    }
    // Triggers on bodies follow now, so the overlap test after the step sees them at the new
    // poses.
    for (auto& c : colliders)
        if (c->trigger && c->owner) placeStandalone(*c, true);
}

bool PhysicsWorld::Impl::bodyAlive(std::uint64_t id) const {
    auto it = std::lower_bound(bodies.begin(), bodies.end(), id, [](auto& b, std::uint64_t v) { return b->id < v; });
    return it != bodies.end() && (*it)->id == id && !(*it)->dead;
}

// Bodies and colliders draw their ids from one counter, so an id is unique across both kinds. The
// object must carry one of the three entry kinds, since anything that is not a body is read as a
// ColliderEntry.
std::uint64_t PhysicsWorld::Impl::entryId(const btCollisionObject* co) const {
    if (co->getUserIndex() == kBodyEntry) return static_cast<const BodyEntry*>(co->getUserPointer())->id;
    return static_cast<const ColliderEntry*>(co->getUserPointer())->id;
}

Object* PhysicsWorld::Impl::entryObject(const btCollisionObject* co) const {
    if (co->getUserIndex() == kBodyEntry) return static_cast<const BodyEntry*>(co->getUserPointer())->object.get();
    if (co->getUserIndex() == kStaticEntry || co->getUserIndex() == kTriggerEntry)
        return static_cast<const ColliderEntry*>(co->getUserPointer())->object.get();
    return nullptr;
}

namespace {

struct OverlapTest final : btCollisionWorld::ContactResultCallback {
    bool overlapping = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet may also report points that are close but still apart, with a positive distance.
        // Those do not count as overlapping.
        if (cp.getDistance() <= 0) overlapping = true;
        return 0;
    }
};

bool usable(const Object* o) { return o && !o->destroyPending() && o->activeInHierarchy(); }

}  // namespace

void PhysicsWorld::Impl::findTriggerEvents() {
    for (auto& t : colliders) {
        if (!t->trigger || t->dead || !t->standalone) continue;
        auto* ghost = static_cast<btGhostObject*>(t->standalone.get());
        std::vector<std::uint64_t> now;
        // For an unusable trigger `now` stays empty, so its whole set is dropped; the exits queued
        // for it are filtered out on delivery.
        if (usable(t->object.get())) {
            for (int k = 0; k < ghost->getNumOverlappingObjects(); ++k) {
                btCollisionObject* other = ghost->getOverlappingObject(k);
                if (other->getUserIndex() != kBodyEntry) continue;
                auto* be = static_cast<BodyEntry*>(other->getUserPointer());
                // A trigger does not report the body it follows.
                if (be == t->owner || be->dead || !usable(be->object.get())) continue;
                OverlapTest test;
                dispatcher.exactTest = true;
                world.contactPairTest(ghost, other, test);
                // Reset at once, or the next step would run narrowphase for trigger pairs as well.
                dispatcher.exactTest = false;
                if (test.overlapping) now.push_back(be->id);
            }
        }
        std::sort(now.begin(), now.end());
        // Merge the old and new sets in id order.
        std::size_t i = 0, j = 0;
        auto bodyObject = [&](std::uint64_t id) -> Handle<Object> {
            auto it = std::lower_bound(bodies.begin(), bodies.end(), id, [](auto& b, std::uint64_t v) { return b->id < v; });
            return it != bodies.end() && (*it)->id == id ? (*it)->object : Handle<Object>{};
        };
        // With inside = {3, 5} and now = {5, 8}, the walk gives exit 3, stay 5 and enter 8.
        while (i < t->inside.size() || j < now.size()) {
            if (j == now.size() || (i < t->inside.size() && t->inside[i] < now[j])) {
                // A body that was removed, or whose object is no longer usable, leaves the set
                // without an exit event.
                if (bodyAlive(t->inside[i]) && usable(bodyObject(t->inside[i]).get()))
                    events.push_back({ContactEvent::TriggerExit, t->object, bodyObject(t->inside[i])});
                ++i;
            } else if (i == t->inside.size() || now[j] < t->inside[i]) {
                events.push_back({ContactEvent::TriggerEnter, t->object, bodyObject(now[j])});
                ++j;
            } else {
                events.push_back({ContactEvent::TriggerStay, t->object, bodyObject(now[j])});
                ++i;
                ++j;
            }
        }
        // What overlaps now is what the next step compares with.
        t->inside = std::move(now);
    }
}

void PhysicsWorld::Impl::findCollisionEvents() {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> now;
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> objects;
    int n = dispatcher.getNumManifolds();
    for (int k = 0; k < n; ++k) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(k);
        bool touch = false;
        for (int p = 0; p < m->getNumContacts() && !touch; ++p) touch = m->getContactPoint(p).getDistance() <= kTouchDistance;
        if (!touch) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (a->getUserIndex() == kTriggerEntry || b->getUserIndex() == kTriggerEntry) continue;
        std::uint64_t ia = entryId(a), ib = entryId(b);
        // The lower id goes first, so a pair has one form whichever way round Bullet stored it.
        // The objects swap along with it to keep the two lists parallel.
        if (ia > ib) {
            std::swap(ia, ib);
            std::swap(a, b);
        }
        now.emplace_back(ia, ib);
        objects.emplace_back(a, b);
    }
    // Indices are sorted instead of pairs, so that each pair can still find its objects.
    std::vector<std::size_t> order(now.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return now[x] < now[y]; });
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sorted;
    for (std::size_t k : order) {
        // Two bodies may share several manifolds. Pairs (2,7), (1,4), (2,7) sort to (1,4), (2,7);
        // if (2,7) touched before, only (1,4) gives an event.
        if (!sorted.empty() && sorted.back() == now[k]) continue;
        sorted.push_back(now[k]);
        if (!std::binary_search(touching.begin(), touching.end(), now[k]))
            events.push_back({ContactEvent::CollisionEnter, entryObject(objects[k].first), entryObject(objects[k].second)});
    }
    touching = std::move(sorted);
}

void PhysicsWorld::Impl::dispatchEvents() {
    std::vector<ContactEvent> batch;
    // The events are taken out first, so a handler that steps the world again adds to a fresh list
    // and not to the one being walked.
    batch.swap(events);
    auto deliver = [](Object* self, Object* other, ContactEvent::Kind kind) {
        std::vector<Handle<Component>> comps;
        // Handlers may add or remove components, so the loop runs over handles copied beforehand,
        // and each is resolved again just before its call.
        for (auto& c : self->components()) comps.push_back(c.get());
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c || !c->isActiveAndEnabled() || !usable(self) || !usable(other)) continue;
            switch (kind) {
                case ContactEvent::TriggerEnter: World::guarded("OnTriggerEnter", *c, [&] { c->OnTriggerEnter(*other); }); break;
                case ContactEvent::TriggerStay: World::guarded("OnTriggerStay", *c, [&] { c->OnTriggerStay(*other); }); break;
                case ContactEvent::TriggerExit: World::guarded("OnTriggerExit", *c, [&] { c->OnTriggerExit(*other); }); break;
                case ContactEvent::CollisionEnter:
                    World::guarded("OnCollisionEnter", *c, [&] { c->OnCollisionEnter(*other); });
                    break;
            }
        }
    };
    for (const ContactEvent& e : batch) {
        Object* a = e.first.get();
        Object* b = e.second.get();
        if (!usable(a) || !usable(b)) continue;
        deliver(a, b, e.kind);
        // The first side's handlers may have destroyed or deactivated either object, so both are
        // checked again before the other side is told.
        if (usable(a) && usable(b)) deliver(b, a, e.kind);
    }
}

// ------------------------------------------------------------------ PhysicsWorld

PhysicsWorld::PhysicsWorld() {
    SC_ASSERT(g_bulletHeapSet, "a physics world made before start-up set Bullet's heap");
    impl_ = std::make_unique<Impl>();
    g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
    Impl& m = *impl_;
    for (auto& b : m.bodies) {
        m.detachActions(*b);
        m.removeBodyFromWorld(*b);
        // Clearing the pointer keeps a component that outlives the world from reaching its freed
        // entry later.
        if (RigidBody* rb = b->comp.get()) rb->physicsEntry = nullptr;
    }
    for (auto& c : m.colliders) {
        m.dropStandalone(*c);
        if (Collider* cc = c->comp.get()) cc->physicsEntry = nullptr;
    }
    for (auto& b : m.bodies)
        if (b->body) b->body->setCollisionShape(&m.placeholder);
    m.bodies.clear();
    for (ColliderEntry* c : m.colliders) m.colliderPool.destroy(c);
    m.colliders.clear();
    if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::current() { return g_current; }

// Bullet passes new gravity on only to bodies that are awake. The loop also reaches those asleep
// and leaves out bodies with gravity off.
void PhysicsWorld::setGravity(Vec3 g) {
    impl_->world.setGravity(toBt(g));
    for (auto& b : impl_->bodies)
        if (b->body && b->gravity) b->body->setGravity(toBt(g));
}

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }

void PhysicsWorld::sync() {
    Impl& m = *impl_;
    // Inside a step Bullet is walking its own lists, so nothing may be added, moved or freed. A
    // raycast made from there uses the world as it stands.
    if (m.inStep) return;
    if (m.structureDirty) m.rebuildStructure();
    for (auto& b : m.bodies) m.applyBodyState(*b);
    for (auto& c : m.colliders) m.placeStandalone(*c, false);
}

void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    sync();
    m.inStep = true;
    // Zero substeps makes Bullet simulate exactly one step of length dt, with no time carried over
    // to the next call.
    m.world.stepSimulation(dt, 0, dt);
    m.writeBack();
    // Overlaps at the poses the step produced.
    m.world.updateAabbs();
    m.world.computeOverlappingPairs();
    m.findTriggerEvents();
    m.findCollisionEvents();
    // Cleared before delivery, so handlers may cast rays or change components, and the sync this
    // needs can run. The events hold handles rather than entries, so a rebuild in between does not
    // upset them.
    m.inStep = false;
    ++m.steps;
    m.dispatchEvents();
}

std::optional<PhysicsWorld::RayHit> PhysicsWorld::raycast(Vec3 from, Vec3 to, const Object* ignore) {
    sync();
    bullet::SolidRay cb(toBt(from), toBt(to));
    if (ignore) {
        for (auto& b : impl_->bodies)
            if (b->object.get() == ignore) cb.skip = b->body.get();
    }
    impl_->world.rayTest(toBt(from), toBt(to), cb);
    if (!cb.hasHit()) return std::nullopt;
    RayHit hit;
    hit.object = impl_->entryObject(cb.m_collisionObject);
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld.normalized());
    hit.distance = Vec3::distance(from, hit.point);
    return hit;
}

// Like the two counts below, this tells what is in Bullet as of the last sync; a component added
// since then is not counted yet.
std::size_t PhysicsWorld::bodyCount() const {
    std::size_t n = 0;
    for (auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
    return n;
}

std::size_t PhysicsWorld::staticCount() const {
    std::size_t n = 0;
    for (auto& c : impl_->colliders) n += (!c->trigger && c->standalone) ? 1 : 0;
    return n;
}

std::size_t PhysicsWorld::triggerCount() const {
    std::size_t n = 0;
    for (auto& c : impl_->colliders) n += (c->trigger && c->standalone) ? 1 : 0;
    return n;
}

std::size_t PhysicsWorld::stepCount() const { return impl_->steps; }

// Only makes the entry; the Bullet body follows at the next sync. Ids rise and the entry goes in
// at the end, which keeps the list sorted.
void PhysicsWorld::add(RigidBody& b) {
    if (b.physicsEntry) return;
    auto e = std::make_unique<BodyEntry>();
    e->id = impl_->nextId++;
    e->world = impl_.get();
    e->comp = &b;
    e->object = Handle<Object>(&b.gameObject());
    b.physicsEntry = e.get();
    impl_->bodies.push_back(std::move(e));
    impl_->structureDirty = true;
}

void PhysicsWorld::remove(RigidBody& b) {
    auto* e = static_cast<BodyEntry*>(b.physicsEntry);
    // An entry from another world is left as it is and only the component's pointer is cleared.
    // Adding the component again makes a new entry with a new id, so contacts it had before count
    // as new.
    if (e && e->world == impl_.get()) {
        e->dead = true;
        impl_->structureDirty = true;
    }
    b.physicsEntry = nullptr;
}

void PhysicsWorld::add(Collider& c) {
    if (c.physicsEntry) return;
    // Entries come from the pool because they hold their shape and object in place, so their
    // address must not change while Bullet or a component points at them.
    ColliderEntry* e = impl_->colliderPool.create();
    e->id = impl_->nextId++;
    e->world = impl_.get();
    e->comp = &c;
    e->object = Handle<Object>(&c.gameObject());
    e->kind = c.kind();
    e->trigger = c.isTrigger;
    c.physicsEntry = e;
    impl_->colliders.push_back(e);
    impl_->structureDirty = true;
}

void PhysicsWorld::remove(Collider& c) {
    auto* e = static_cast<ColliderEntry*>(c.physicsEntry);
    if (e && e->world == impl_.get()) {
        e->dead = true;
        impl_->structureDirty = true;
    }
    c.physicsEntry = nullptr;
}

}  // namespace sc
