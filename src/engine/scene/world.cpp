/*
 * Keeps the object trees and takes their components through Awake, OnEnable, Start, Update,
 * OnDisable and OnDestroy. Objects are owned by their parent or by one of two root lists, the
 * loaded scene's and the persistent one; order_, the type index, the frame lists and the queues
 * only refer to what those own. Waking is queued and drained when the outermost batch ends.
 * Destruction is queued too and carried out by flushDestroyed, so a callback can ask for it
 * without freeing something that is still being walked.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"
#include "engine/sequence/scheduler.h"

namespace sc {

World::World() : starts_(&Component::startMark_), updates_(&Component::updateMark_) {}

World::~World() { destroyAll(); }

// An exception ends only the callback it came from, and the calling walk goes on. Callers set
// flags such as awoken_ beforehand, so a callback that throws still counts as having run.
void World::guarded(const char* what, Component& c, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error("Exception in " + c.type().name + "." + what + ": " + e.what());
    } catch (...) {
        Log::error("Exception in " + c.type().name + "." + what);
    }
}

Object* World::createObject(std::string name, Object* parent) {
    auto obj = std::make_unique<Object>(*this, std::move(name));
    Object* raw = obj.get();
    raw->parent_ = parent;
    if (parent) parent->children_.push_back(std::move(obj));
    else sceneRoots_.push_back(std::move(obj));
    return raw;
}

// Marks the topmost ancestor, so asking for a child keeps its whole tree. Ownership leaves the
// list that unloadScene clears, while the object's address stays the same.
void World::makePersistent(Object& o) {
    Object* root = &o;
    while (root->parent_) root = root->parent_;
    if (root->persistent_) return;
    for (auto it = sceneRoots_.begin(); it != sceneRoots_.end(); ++it) {
        if (it->get() == root) {
            root->persistent_ = true;
            persistentRoots_.push_back(std::move(*it));
            sceneRoots_.erase(it);
            return;
        }
    }
}

// create takes no arguments, so the component's constructor runs before object_ and type_ are set.
// Nothing is woken or queued for waking here.
Component* World::createComponent(Object& o, const TypeInfo& type) {
    SC_ASSERT(type.create, "cannot create a component of an abstract type");
    std::unique_ptr<Component> c = type.create();
    c->object_ = &o;
    c->type_ = &type;
    Component* raw = c.get();
    raw->serial_ = nextSerial_++;
    auto [slot, isNew] = byType_.try_emplace(&type);
    if (isNew) kindsOf_.clear();  // a new type may belong to any cached kind
    auto& bucket = slot->second;
    raw->typeSlot_ = static_cast<std::uint32_t>(bucket.size());
    bucket.push_back(raw);
    o.components_.push_back(std::move(c));
    order_.push_back(raw);
    ++liveComponents_;
    return raw;
}

void World::forget(Component& c) {
    --liveComponents_;
    starts_.remove(c);
    updates_.remove(c);
    auto it = byType_.find(c.type_);
    SC_ASSERT(it != byType_.end() && c.typeSlot_ < it->second.size() && it->second[c.typeSlot_] == &c,
              "a component is missing from its type's index");
    // Fills the gap with the last entry: removing B from [A, B, C, D] gives [A, D, C], with D's
    // slot set to 1. This leaves buckets unordered, so componentsOfType sorts its result. An
    // emptied bucket stays, since kindsOf_ may point at it.
    auto& bucket = it->second;
    Component* last = bucket.back();
    bucket[c.typeSlot_] = last;
    last->typeSlot_ = c.typeSlot_;
    bucket.pop_back();
}

// With 100 live components nothing is dropped until order_ reaches 264 entries, so its readers
// must expect handles that give null.
void World::compactOrder() {
    // Destroyed entries are dropped once they outnumber the live ones, so a frame
    // that destroys something does not walk every component.
    if (order_.size() < 2 * liveComponents_ + 64) return;
    std::erase_if(order_, [](auto& h) { return !h.get(); });
}

void World::applyOverrides(Component& c) const {
    for (const FieldOverride& ov : overrides_) {
        if (!c.type().isA(*ov.type)) continue;
        if (ov.field->isList && ov.index >= 0) {
            // Index 4 in a list of 2 grows it to 5 first, so that set has an element to write to.
            if (ov.index >= ov.field->size(&c)) ov.field->resize(&c, ov.index + 1);
            ov.field->set(&c, ov.index, ov.value);
        } else {
            ov.field->set(&c, 0, ov.value);
        }
    }
}

void World::endBatch() {
    SC_ASSERT(batchDepth_ > 0, "endBatch without beginBatch");
    if (--batchDepth_ > 0) return;
    // Waking may activate more objects, which queue more components; drain until quiet.
    while (!pendingWake_.empty()) {
        std::vector<Handle<Component>> batch;
        batch.swap(pendingWake_);
        // Keeps the depth above zero while callbacks run. An Awake that activates an object takes
        // its own batch from 2 back to 1 and returns, and the outer loop picks up what it queued
        // instead of waking recursively.
        ++batchDepth_;
        for (auto& h : batch) {
            Component* c = h.get();
            // An earlier callback may have destroyed or deactivated it. If its object is activated
            // again, onActivated queues it again.
            if (!c || !c->object_->activeInHierarchy()) continue;
            wake(*c);
            if (c->object_->activeInHierarchy()) enable(*c);
        }
        --batchDepth_;
    }
}

void World::wake(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    guarded("Awake", c, [&] { c.Awake(); });
}

void World::enable(Component& c) {
    if (!c.enabled_ || c.enabledCalled_) return;
    // The flag and the list entry come before the callback, so that an OnEnable that disables its
    // own component can be undone by disable. Joining afterwards would leave a disabled component
    // in the frame lists.
    c.enabledCalled_ = true;
    joinFrameLists(c);
    guarded("OnEnable", c, [&] { c.OnEnable(); });
}

void World::disable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    leaveFrameLists(c);
    guarded("OnDisable", c, [&] { c.OnDisable(); });
}

void World::joinFrameLists(Component& c) {
    // A component waits in starts_ until its Start has run, then goes to updates_ if its type has
    // an Update. Enabling it again later therefore doesn't repeat Start.
    if (!c.started_) starts_.add(c);
    else if (c.type_->hasUpdate) updates_.add(c);
}

void World::leaveFrameLists(Component& c) {
    starts_.remove(c);
    updates_.remove(c);
}

// Also queues components that were awake before; for those wake returns at once and only OnEnable
// is called. Inside an open batch they all wait for its end.
void World::onActivated(Object& o) {
    beginBatch();
    bool stop = false;
    forEachIn(o, [&](Object& obj) {
        for (auto& c : obj.components_) pendingWake_.push_back(c.get());
        return true;
    }, false, stop);
    endBatch();
}

void World::onDeactivated(Object& o) {
    // o is already inactive; walk the part of its subtree that was active.
    std::vector<Object*> objs;
    std::vector<Object*> stack{&o};
    while (!stack.empty()) {
        Object* cur = stack.back();
        stack.pop_back();
        objs.push_back(cur);
        // Pushed in reverse, so that the first child is popped first.
        for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) {
            if ((*it)->active_) stack.push_back(it->get());
        }
    }
    for (Object* obj : objs) {
        std::vector<Handle<Component>> comps;
        for (auto& c : obj->components_) comps.push_back(c.get());
        for (auto& h : comps) {
            if (Component* c = h.get()) {
                Scheduler::current().stopAllOf(c);
                disable(*c);
            }
        }
    }
}

void World::runStarts() {
    // Components created from here on wait for the next frame.
    starts_.run(nextSerial_, true, [&](Component& c) {
        if (c.started_ || !c.awoken_ || !c.isActiveAndEnabled()) return;
        c.started_ = true;
        guarded("Start", c, [&] { c.Start(); });
        // started_ is set by now, so this leads to updates_. A component that switched itself off
        // in Start joins when it is next enabled.
        if (c.enabledCalled_) joinFrameLists(c);
    });
}

void World::runUpdates() {
    // Membership means active, enabled and started; no parent chain to walk.
    updates_.run(nextSerial_, false, [&](Component& c) { guarded("Update", c, [&] { c.Update(); }); });
}

void World::destroy(Object& o) {
    if (o.destroyPending_) return;
    o.destroyPending_ = true;
    destroyQueue_.push_back(&o);
}

// May be queued twice: once the first handle has been dealt with, the second gives null and is
// skipped.
void World::destroy(Component& c) { componentDestroyQueue_.push_back(&c); }

void World::teardown(Object& o) {
    // Callbacks first for the whole subtree, memory later: OnDestroy may still look at siblings.
    std::vector<Component*> comps;
    o.collectComponents(comps, true);
    // Every OnDisable in the subtree comes before the first OnDestroy. Components that were never
    // awake get no OnDestroy.
    for (Component* c : comps) {
        Scheduler::current().stopAllOf(c);
        Scheduler::current().cancelInvoke(c, {});
        if (c->object_->activeInHierarchy()) disable(*c);
    }
    for (Component* c : comps) {
        if (c->awoken_) guarded("OnDestroy", *c, [&] { c->OnDestroy(); });
    }
}

void World::destroyNow(std::unique_ptr<Object> o) {
    o.reset();
}

void World::flushDestroyed() {
    bool any = false;
    // Callbacks may queue more, so this repeats until both queues are empty. Each queue is swapped
    // out first, so additions don't disturb the loop over it.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Handle<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c) continue;
            Scheduler::current().stopAllOf(c);
            Scheduler::current().cancelInvoke(c, {});
            if (c->object_->activeInHierarchy()) disable(*c);
            if (c->awoken_) guarded("OnDestroy", *c, [&] { c->OnDestroy(); });
            auto& list = c->object_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
            any = true;
        }
        std::vector<Handle<Object>> objs;
        objs.swap(destroyQueue_);
        // All queued objects get their callbacks before any of them is freed, so an OnDestroy can
        // still reach the others.
        for (auto& h : objs) {
            Object* o = h.get();
            if (!o) continue;
            teardown(*o);
        }
        for (auto& h : objs) {
            Object* o = h.get();
            if (!o) continue;
            auto& list = o->parent_ ? o->parent_->children_ : (o->persistent_ ? persistentRoots_ : sceneRoots_);
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == o; });
            if (it == list.end()) continue;
            std::unique_ptr<Object> owned = std::move(*it);
            list.erase(it);
            destroyNow(std::move(owned));
            any = true;
        }
    }
    if (any) compactOrder();
}

void World::unloadScene() {
    std::vector<Object*> roots;
    for (auto& r : sceneRoots_) roots.push_back(r.get());
    for (Object* r : roots) teardown(*r);
    std::vector<std::unique_ptr<Object>> dead;
    dead.swap(sceneRoots_);
    dead.clear();
    // Anything the callbacks queued for destruction in the unloaded scene is gone already.
    flushDestroyed();
    compactOrder();
}

void World::destroyAll() {
    unloadScene();
    std::vector<Object*> roots;
    for (auto& r : persistentRoots_) roots.push_back(r.get());
    for (Object* r : roots) teardown(*r);
    persistentRoots_.clear();
    order_.clear();
    starts_.clear();
    updates_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    pendingWake_.clear();
}

void World::broadcastApplicationPause(bool paused) {
    // Copied because a callback may create components and so grow order_; the new ones miss this
    // round.
    std::vector<Handle<Component>> snapshot = order_;
    for (auto& h : snapshot) {
        Component* c = h.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        guarded("OnApplicationPause", *c, [&] { c->OnApplicationPause(paused); });
    }
}

// Visits a parent before its children, and an inactive object hides its whole subtree. stop is
// shared by all levels, so one false from fn ends the walk. Children are copied first, so fn may
// add or move objects but must not free them.
void World::forEachIn(Object& o, const std::function<bool(Object&)>& fn, bool includeInactive, bool& stop) const {
    if (stop) return;
    if (!includeInactive && !o.active_) return;
    if (!fn(o)) {
        stop = true;
        return;
    }
    std::vector<Object*> kids;
    kids.reserve(o.children_.size());
    for (auto& c : o.children_) kids.push_back(c.get());
    for (Object* k : kids) forEachIn(*k, fn, includeInactive, stop);
}

void World::forEachObject(const std::function<bool(Object&)>& fn, bool includeInactive) const {
    std::vector<Object*> roots;
    roots.reserve(sceneRoots_.size() + persistentRoots_.size());
    for (auto& r : sceneRoots_) roots.push_back(r.get());
    for (auto& r : persistentRoots_) roots.push_back(r.get());
    bool stop = false;
    for (Object* r : roots) forEachIn(*r, fn, includeInactive, stop);
}

Object* World::find(std::string_view name) const {
    Object* found = nullptr;
    forEachObject([&](Object& o) {
        if (o.name == name) {
            found = &o;
            return false;
        }
        return true;
    }, false);
    return found;
}

Object* World::findWithTag(std::string_view tag) const {
    Object* found = nullptr;
    forEachObject([&](Object& o) {
        if (o.tag == tag) {
            found = &o;
            return false;
        }
        return true;
    }, false);
    return found;
}

std::vector<Object*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    forEachObject([&](Object& o) {
        if (o.tag == tag) out.push_back(&o);
        return true;
    }, false);
    return out;
}

Object* World::findAny(std::string_view name, bool* ambiguous) const {
    Object* found = nullptr;
    int count = 0;
    // Goes on after the first hit to count the rest: with three matches it returns the first and
    // sets ambiguous.
    forEachObject([&](Object& o) {
        if (o.name == name) {
            if (!found) found = &o;
            ++count;
        }
        return true;
    }, true);
    if (ambiguous) *ambiguous = count > 1;
    return found;
}

// Cached per type asked for. The lists point at the buckets themselves, so new components of known
// types show up at once. A new type clears the cache, and with it the list returned here.
const std::vector<const std::vector<Component*>*>& World::bucketsOf(const TypeInfo& type) const {
    auto [it, isNew] = kindsOf_.try_emplace(&type);
    if (isNew) {
        for (const auto& [t, bucket] : byType_)
            if (t->isA(type)) it->second.push_back(&bucket);
    }
    return it->second;
}

// Walks the live buckets, so fn must not create or destroy components.
template <class Fn>
void World::forEachOfType(const TypeInfo& type, Fn&& fn) const {
    for (const auto* bucket : bucketsOf(type))
        for (Component* c : *bucket) fn(*c);
}

std::size_t World::countOfType(const TypeInfo& type) const {
    std::size_t n = 0;
    for (const auto* bucket : bucketsOf(type)) n += bucket->size();
    return n;
}

namespace {

// Where a component comes in scene order, as a key compared element by element:
// the root (loaded scene first, then persistent), each child index below it, then
// 0 and the component's index on its object. Child steps count from 1, so an
// object's components sort before everything in its children.
std::vector<std::uint32_t> sceneOrderKey(const Component& c, const World& w) {
    // Built from the component upwards and reversed at the end. The second component on the first
    // child of the third root pushes 1, 0, 1, 3 and becomes 3, 1, 0, 1; the root's own first
    // component, 3, 0, 0, sorts ahead of it.
    std::vector<std::uint32_t> key;
    const Object& o = c.gameObject();
    const auto& comps = o.components();
    for (std::size_t k = 0; k < comps.size(); ++k)
        if (comps[k].get() == &c) key.push_back(static_cast<std::uint32_t>(k));
    key.push_back(0);
    for (const Object* cur = &o; cur; cur = cur->parent()) {
        int at = cur->siblingIndex();
        // Persistent roots are numbered after the scene's: with five scene roots, the first
        // persistent one is at 5 and its step is 6.
        if (!cur->parent() && cur->persistent()) {
            for (std::size_t r = 0; r < w.persistentRoots().size(); ++r)
                if (w.persistentRoots()[r].get() == cur) at = static_cast<int>(w.sceneRoots().size() + r);
        }
        key.push_back(static_cast<std::uint32_t>(at) + 1);
    }
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

std::vector<Component*> World::componentsOfType(const TypeInfo& type, bool activeOnly) const {
    std::vector<Component*> out;
    forEachOfType(type, [&](Component& c) {
        if (!activeOnly || c.object_->activeInHierarchy()) out.push_back(&c);
    });
    if (out.size() < 2) return out;
    std::vector<std::pair<std::vector<std::uint32_t>, Component*>> keyed;
    keyed.reserve(out.size());
    // Keys are made once up front, so the comparisons in the sort don't climb the tree again.
    for (Component* c : out) keyed.emplace_back(sceneOrderKey(*c, *this), c);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < keyed.size(); ++k) out[k] = keyed[k].second;
    return out;
}

}  // namespace sc
