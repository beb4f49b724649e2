#pragma once
// The object tree of the loaded scene plus the persistent objects, and the
// component lifecycle that goes with it (awake, enable, start, update, destroy).
//
// Scene order, used by lookups and `Type[k]`, is depth-first in file order,
// the loaded scene's roots first, then the persistent roots.
// Destroyed objects are removed at the end of the frame, so no container is
// changed while the frame iterates it.
//
// A frame pays only for what runs: the world keeps the components waiting for
// Start and the update list (active, enabled, started components whose type
// overrides Update), both in creation order and kept current by activation,
// enabling and destruction. It also keeps an index of its live components by
// type, which answers componentsOfType without walking the scene.
//
// Services: what runs the world (the Engine) hands it what the components of
// the modules below the engine's app need of it (the frame clock, the audio
// record, the canvas layout), and a component reaches them through its object:
// gameObject().world().service<Audio>(). Asking for one nobody provided is a
// programmer's mistake and asserts.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/handle.h"
#include "engine/scene/frame_list.h"
#include "engine/scene/object.h"
#include "engine/scene/value.h"

namespace sc {

class Component;
struct TypeInfo;
struct FieldInfo;

// The frame's clocks as the world's components read them (the Engine provides
// its own: World::service<FrameClock>()).
class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual float unscaledDeltaTime() const = 0;
    virtual double realtimeSinceStartup() const = 0;
};

// A field value given to every new component of a type before it wakes.
struct FieldOverride {
    const TypeInfo* type;
    const FieldInfo* field;
    int index;  // -1: the whole field
    Value value;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects
    Object* createObject(std::string name, Object* parent = nullptr);
    // Marks a root object (or the root of the given object) to survive scene loads.
    void makePersistent(Object& o);
    void destroy(Object& o);  // at the end of the frame
    void destroy(Component& c);
    const std::vector<std::unique_ptr<Object>>& sceneRoots() const { return sceneRoots_; }
    const std::vector<std::unique_ptr<Object>>& persistentRoots() const { return persistentRoots_; }

    // Depth-first walk in scene order; the callback returns false to stop.
    void forEachObject(const std::function<bool(Object&)>& fn, bool includeInactive = true) const;
    // Active objects only, like a game's find-by-name.
    Object* find(std::string_view name) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    // Any object with that name, active or not; sets `ambiguous` when several match.
    Object* findAny(std::string_view name, bool* ambiguous = nullptr) const;
    // Components of a type (or derived), in scene order; `activeOnly`: on objects active in the hierarchy.
    std::vector<Component*> componentsOfType(const TypeInfo& type, bool activeOnly) const;
    // How many live components are of a type (or derived), active or not.
    std::size_t countOfType(const TypeInfo& type) const;
    template <class T>
    T* findComponent(bool activeOnly = true) const;

    // --- lifecycle (driven by Engine)
    // Components created by createComponent are woken/enabled when their object
    // is active; a scene instantiation defers this to activateScene().
    Component* createComponent(Object& o, const TypeInfo& type);
    void beginBatch() { ++batchDepth_; }
    void endBatch();  // awakes and enables everything created during the batch
    void runStarts();
    void runUpdates();
    void flushDestroyed();
    // Destroys every non-persistent object now (scene unload).
    void unloadScene();
    void destroyAll();
    void broadcastApplicationPause(bool paused);
    std::size_t componentCount() const { return liveComponents_; }
    // What the next frame visits, for tests and benchmarks.
    std::size_t waitingForStart() const { return starts_.size(); }
    std::size_t updateListSize() const { return updates_.size(); }

    // --- activation bookkeeping, called by Object::setActive
    void onActivated(Object& o);
    void onDeactivated(Object& o);

    // --- overrides for components created from now on
    void addOverride(FieldOverride o) { overrides_.push_back(std::move(o)); }
    void applyOverrides(Component& c) const;

    // --- services (see the top of this file); null takes one away
    template <class T>
    void provide(T* service) {
        for (auto& [key, p] : services_)
            if (key == &kServiceKey<T>) {
                p = service;
                return;
            }
        services_.push_back({&kServiceKey<T>, service});
    }
    template <class T>
    T& service() const {
        for (const auto& [key, p] : services_)
            if (key == &kServiceKey<T>) {
                SC_ASSERT(p, "a world service taken away: the Engine provides them");
                return *static_cast<T*>(p);
            }
        SC_ASSERT(false, "a world service nobody provided: the Engine provides them");
        std::abort();
    }

    // Safe invocation helper: logs a C++ exception thrown by game code.
    static void guarded(const char* what, Component& c, const std::function<void()>& fn);

private:
    friend class Object;
    friend class Component;
    void wake(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void joinFrameLists(Component& c);
    void leaveFrameLists(Component& c);
    void forget(Component& c);  // from ~Component
    void compactOrder();
    template <class Fn>
    void forEachOfType(const TypeInfo& type, Fn&& fn) const;
    void destroyNow(std::unique_ptr<Object> o);
    void teardown(Object& o);
    void forEachIn(Object& o, const std::function<bool(Object&)>& fn, bool includeInactive, bool& stop) const;

    std::vector<std::unique_ptr<Object>> sceneRoots_;
    std::vector<std::unique_ptr<Object>> persistentRoots_;
    std::vector<Handle<Component>> order_;  // creation order; destroyed entries go in batches
    std::size_t liveComponents_ = 0;
    std::uint64_t nextSerial_ = 1;
    FrameList starts_;
    FrameList updates_;
    // Live components by their own type; ~Component takes itself out.
    std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;
    // For a type asked about: the buckets of it and its derived types (rebuilt when a type first appears).
    mutable std::unordered_map<const TypeInfo*, std::vector<const std::vector<Component*>*>> kindsOf_;
    const std::vector<const std::vector<Component*>*>& bucketsOf(const TypeInfo& type) const;
    std::vector<Handle<Object>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::vector<Handle<Component>> pendingWake_;
    std::vector<FieldOverride> overrides_;
    int batchDepth_ = 0;
    // A few, looked up every frame: a short list keyed by one address per type.
    template <class T>
    static constexpr char kServiceKey = 0;
    std::vector<std::pair<const void*, void*>> services_;
};

template <class T>
T* World::findComponent(bool activeOnly) const {
    T* found = nullptr;
    forEachObject([&](Object& o) {
        if (activeOnly && !o.activeInHierarchy()) return true;
        if (auto* c = o.getComponent<T>()) {
            found = c;
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace sc
