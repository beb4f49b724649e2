// What a scene's physics costs in memory: the cap on overlapping pairs, and the
// room Bullet's lists keep after a large scene, given back between scenes.
#include <algorithm>
#include <new>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace sc {
namespace detail {

namespace {

// Lists whose room is at least this many bytes (64 KiB) and four times what they hold are
// shrunk: the next scene of the game's size reuses what stays.
constexpr std::size_t kKeptBytes = std::size_t{64} << 10;

template <class T>
std::size_t roomBytes(const btAlignedObjectArray<T>& a) {
    return static_cast<std::size_t>(a.capacity()) * sizeof(T);
}

bool oversized(std::size_t roomBytes, std::size_t usedBytes) {
    return roomBytes >= kKeptBytes && roomBytes > 4 * usedBytes;
}

}  // namespace

bool PairCap::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const bool collides = (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
                          (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
    if (!collides) return false;
    if (static_cast<std::size_t>(pairs_->getNumOverlappingPairs()) < kMaxOverlappingPairs) return true;
    if (!warned_) {
        warned_ = true;
        Log::warning("Physics: " + std::to_string(kMaxOverlappingPairs) +
                     " pairs of objects overlap, the most a scene may have; further overlaps are ignored");
    }
    return false;
}

std::size_t Solver::scratchBytes() const {
    return roomBytes(m_tmpSolverBodyPool) + roomBytes(m_tmpSolverContactConstraintPool) +
           roomBytes(m_tmpSolverNonContactConstraintPool) + roomBytes(m_tmpSolverContactFrictionConstraintPool) +
           roomBytes(m_tmpSolverContactRollingFrictionConstraintPool) + roomBytes(m_orderTmpConstraintPool) +
           roomBytes(m_orderNonContactConstraintPool) + roomBytes(m_orderFrictionConstraintPool) +
           roomBytes(m_tmpConstraintSizesPool) + roomBytes(m_kinematicBodyUniqueIdToSolverBodyTable);
}

// Scratch of one solve: filled afresh by the next.
void Solver::releaseScratch() {
    m_tmpSolverBodyPool.clear();
    m_tmpSolverContactConstraintPool.clear();
    m_tmpSolverNonContactConstraintPool.clear();
    m_tmpSolverContactFrictionConstraintPool.clear();
    m_tmpSolverContactRollingFrictionConstraintPool.clear();
    m_orderTmpConstraintPool.clear();
    m_orderNonContactConstraintPool.clear();
    m_orderFrictionConstraintPool.clear();
    m_tmpConstraintSizesPool.clear();
    m_kinematicBodyUniqueIdToSolverBodyTable.clear();
}

std::size_t Dispatcher::shrinkManifoldList(std::size_t keepAtLeast) {
    const std::size_t room = roomBytes(m_manifoldsPtr);
    const std::size_t used = static_cast<std::size_t>(m_manifoldsPtr.size()) * sizeof(btPersistentManifold*);
    if (!oversized(room, std::max(used, keepAtLeast))) return 0;
    btAlignedObjectArray<btPersistentManifold*> kept;
    kept.copyFromArray(m_manifoldsPtr);
    m_manifoldsPtr.clear();
    m_manifoldsPtr.reserve(kept.size());
    for (int k = 0; k < kept.size(); ++k) m_manifoldsPtr.push_back(kept[k]);
    return room - roomBytes(m_manifoldsPtr);
}

}  // namespace detail

// A fresh pair cache holding the same pairs in the same order, with their
// algorithms, in place of one whose lists kept the room of a crowded scene.
std::size_t PhysicsWorld::Impl::shrinkPairCache() {
    auto* old = static_cast<btHashedOverlappingPairCache*>(broadphase.m_paircache);
    const btBroadphasePairArray& pairs = old->getOverlappingPairArray();
    const std::size_t room = detail::roomBytes(pairs);
    if (!detail::oversized(room, static_cast<std::size_t>(pairs.size()) * sizeof(btBroadphasePair))) return 0;
    auto* fresh = new (btAlignedAlloc(sizeof(btHashedOverlappingPairCache), 16)) btHashedOverlappingPairCache();
    struct Every final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return true; }
    } every;
    fresh->setOverlapFilterCallback(&every);  // a pair is kept whatever its filter says now
    for (int k = 0; k < pairs.size(); ++k) {
        const btBroadphasePair& p = pairs[k];
        btBroadphasePair* copy = fresh->addOverlappingPair(p.m_pProxy0, p.m_pProxy1);
        copy->m_algorithm = p.m_algorithm;
        copy->m_internalInfo1 = p.m_internalInfo1;
    }
    // Set after the copy: the ghost objects already know these pairs.
    static_cast<btOverlappingPairCache*>(fresh)->setInternalGhostPairCallback(&ghostCallback);
    fresh->setOverlapFilterCallback(&pairCap);
    pairCap.watch(*fresh);
    const std::size_t freed = room - detail::roomBytes(fresh->getOverlappingPairArray());
    old->~btHashedOverlappingPairCache();
    btAlignedFree(old);
    broadphase.m_paircache = fresh;
    return freed;
}

std::size_t PhysicsWorld::Impl::releaseUnused() {
    std::size_t freed = 0;
    if (const std::size_t scratch = solver.scratchBytes(); scratch >= detail::kKeptBytes) {
        solver.releaseScratch();
        freed += scratch;
    }
    freed += dispatcher.shrinkManifoldList(0);
    freed += shrinkPairCache();
    auto shrink = [&](auto& list) {
        const std::size_t room = list.capacity() * sizeof(list[0]);
        if (!detail::oversized(room, list.size() * sizeof(list[0]))) return;
        list.shrink_to_fit();
        freed += room - list.capacity() * sizeof(list[0]);
    };
    shrink(touching);
    shrink(events);
    return freed;
}

std::size_t PhysicsWorld::pairCount() const {
    return static_cast<std::size_t>(impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

std::size_t PhysicsWorld::releaseUnusedMemory() {
    sync();
    return impl_->releaseUnused();
}

}  // namespace sc
