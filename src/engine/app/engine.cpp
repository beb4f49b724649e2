#include "engine/app/engine.h"

#include <malloc.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "engine/core/game_thread.h"
#include "engine/core/log.h"
#include "engine/io/bounded_file.h"
#include "engine/io/preference_store.h"
#include "engine/scene/binding.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/widgets.h"

namespace sc {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    SC_ASSERT(!g_engine, "only one engine may run at a time");
    g_engine = this;
    game_thread::claim();
    Scheduler::setCurrent(&scheduler_);
    world_.provide<FrameClock>(this);
    world_.provide<Audio>(&audio_);
    world_.provide<CanvasLayout>(&canvasLayout_);
    deviceEpoch_ = static_cast<double>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

Engine::~Engine() {
    world_.destroyAll();
    scheduler_.clear();
    queue_.drain();
    Scheduler::setCurrent(nullptr);
    g_engine = nullptr;
    game_thread::release();
}

Engine& Engine::current() {
    SC_ASSERT(g_engine, "no engine is running");
    return *g_engine;
}

bool Engine::exists() { return g_engine != nullptr; }

bool Engine::loadBuildList() {
    std::filesystem::path file = config_.contentDir / "scenes" / "build.json";
    std::string why;
    auto bytes = readBoundedFile(file, kMaxSceneFileBytes, why);
    if (!bytes) {
        Log::error("Cannot read the build list " + file.string() + ": " + why);
        return false;
    }
    simdjson::dom::parser parser;
    simdjson::padded_string text(*bytes);
    simdjson::dom::element root;
    simdjson::dom::array scenes;
    if (parser.parse(text).get(root) || root["scenes"].get(scenes)) {
        Log::error(file.string() + ": /scenes: expected an array of {\"name\", \"file\"}");
        return false;
    }
    std::vector<BuildEntry> list;
    int index = 0;
    for (simdjson::dom::element e : scenes) {
        std::string_view name, path;
        if (e["name"].get(name) || e["file"].get(path)) {
            Log::error(file.string() + ": /scenes/" + std::to_string(index) + ": expected {\"name\", \"file\"}");
            return false;
        }
        list.push_back({index++, std::string(name), config_.contentDir / "scenes" / std::string(path)});
    }
    build_ = std::move(list);
    return true;
}

bool Engine::launch() {
    if (build_.empty()) {
        Log::error("The build list is empty: nothing to launch");
        return false;
    }
    pendingLoad_ = build_.front();
    performSceneLoad();
    // performSceneLoad returns nothing, so the active index tells: it is -1 before any load, and a
    // refused scene leaves it there.
    return activeIndex_ == 0;
}

void Engine::setTimeScale(float s) {
    if (!(s >= 0)) s = 0;  // also catches NaN
    timeScale_ = std::min(s, 100.0f);
}

double Engine::deviceClock() const { return deviceEpoch_ + realNow_ + deviceOffset_; }

void Engine::requestBackground(bool background) {
    std::lock_guard lock(appMutex_);
    backgroundRequested_ = background;
    backgroundChanges_.push_back(background);
}

void Engine::openUrl(const std::string& url) {
    openedUrls_.push_back(url);
    if (urlOpener_) urlOpener_(url);
}

void Engine::deliverPause(bool paused) { world_.broadcastApplicationPause(paused); }

bool Engine::tick(double realDelta) {
    // A negative delta counts as zero, so the real clock never runs back. Timers come before the
    // background check and therefore fire in the background too.
    realNow_ += std::max(0.0, realDelta);
    timers_.runDue(realNow_);
    bool wantBackground;
    std::vector<bool> changes;
    {
        // The lock is released before any callback runs, so a callback may itself call
        // requestBackground without deadlock; its change waits for the next tick.
        std::lock_guard lock(appMutex_);
        wantBackground = backgroundRequested_;
        changes.swap(backgroundChanges_);
    }
    // Every round trip but the last is delivered here; the last return waits for the frame.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        bool last = i + 1 == changes.size();
        // From the foreground, {true, false, true} is delivered here in full and the tick ends in
        // the background. With {true, false} only the pause is; background_ stays true and
        // runFrame delivers the return.
        if (changes[i] && !background_) {
            background_ = true;
            queue_.drain();
            deliverPause(true);
        } else if (!changes[i] && background_ && !last) {
            background_ = false;
            capNextFrame_ = true;
            queue_.drain();
            deliverPause(false);
        }
    }
    if (wantBackground) {
        if (!background_) {
            background_ = true;
            queue_.drain();
            deliverPause(true);
        }
        return false;
    }
    runFrame(realDelta);
    return true;
}

void Engine::runFrame(double realDelta) {
    ++frame_;
    // 1. work from other threads, then the return to the foreground
    queue_.drain();
    if (background_) {
        background_ = false;
        capNextFrame_ = true;
        deliverPause(false);
    }
    // 2. clocks and physics
    double dt = std::max(0.0, realDelta);
    // Keeps a long absence from becoming one huge step. With a delta of 5 s and a time scale of 2,
    // dt becomes 1/3 s and deltaTime_ about 0.67 s, while realNow_ has already moved the full 5 s.
    if (capNextFrame_) {
        dt = std::min(dt, static_cast<double>(kMaxDeltaAfterPause));
        capNextFrame_ = false;
    }
    unscaledDelta_ = static_cast<float>(dt);
    deltaTime_ = static_cast<float>(dt * timeScale_);
    scaledTime_ += dt * timeScale_;
    scheduler_.setClocks(scaledTime_, realNow_, frame_);
    stepPhysics();
    // 3. start and update
    world_.runStarts();
    world_.runUpdates();
    // 4. timed sequences and invokes
    scheduler_.setClocks(scaledTime_, realNow_, frame_);
    scheduler_.resumeDue();
    // 5. end of frame
    world_.flushDestroyed();
    // Waits until the passes above are over, so a load requested in Start, Update or a sequence
    // does not remove objects they are still working on.
    if (pendingLoad_) performSceneLoad();
    if (PreferenceStore* prefs = PreferenceStore::currentIfSet()) prefs->retryUnsaved();
    if (afterFrame) afterFrame();
}

// Leftover scaled time carries over between frames: from an empty accumulator, a delta of 0.05 s
// gives two steps of 0.02 s and leaves about 0.01 s.
void Engine::stepPhysics() {
    physicsAccumulator_ += static_cast<double>(deltaTime_);
    if (!physics_) {
        // Keeps only the remainder below one step, so plugging physics in later does not set off a
        // burst of overdue steps.
        physicsAccumulator_ = std::fmod(physicsAccumulator_, static_cast<double>(kFixedStep));
        fixedTime_ = scaledTime_;
        return;
    }
    int steps = 0;
    constexpr int kMaxSteps = 17;  // a third of a second at most, like the frame cap
    while (physicsAccumulator_ >= kFixedStep && steps < kMaxSteps) {
        physicsAccumulator_ -= kFixedStep;
        fixedTime_ += kFixedStep;
        // While set, time() and deltaTime() answer with the fixed clock and step, so code called
        // from the step sees that step's values.
        inFixedStep_ = true;
        physics_->step(kFixedStep);
        inFixedStep_ = false;
        ++steps;
    }
    // Time beyond the limit is dropped, not owed. A first delta of 1 s runs 17 steps, reaching
    // 0.34 s; the line below then lifts fixedTime_ to 0.98 s, one step behind scaledTime_.
    if (steps == kMaxSteps) physicsAccumulator_ = 0;
    fixedTime_ = std::max(fixedTime_, scaledTime_ - kFixedStep);
}

std::optional<BuildEntry> Engine::findScene(const std::string& name) const {
    for (auto& e : build_)
        if (e.name == name) return e;
    return std::nullopt;
}

void Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
        Log::error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    // Replaces any earlier request, so the last valid loadScene before the end of the frame wins.
    pendingLoad_ = build_[static_cast<std::size_t>(buildIndex)];
}

void Engine::loadScene(const std::string& name) {
    auto e = findScene(name);
    if (!e) {
        Log::error("Scene \"" + name + "\" is not in the build list");
        return;
    }
    pendingLoad_ = *e;
}

void Engine::performSceneLoad() {
    BuildEntry entry = *pendingLoad_;
    pendingLoad_.reset();
    SceneError err;
    auto desc = loadSceneFile(entry.file, err);
    if (!desc) {
        Log::error("Scene refused: " + err.message());
        return;  // the current scene stays as it is
    }
    world_.unloadScene();
    releaseUnusedMemory();
    render_ = RenderSettings{};  // a scene's look is its own: what it does not set is the default
    activeIndex_ = entry.index;
    activeName_ = entry.name;
    sceneLoadedAt_ = realNow_;
    ++sceneLoads_;
    instantiate(*desc);
}

std::size_t Engine::releaseUnusedMemory() {
    const std::size_t freed = physics_ ? physics_->releaseUnusedMemory() : 0;
    if (freed > 0) ::malloc_trim(0);
    return freed;
}

void Engine::instantiate(const SceneDesc& desc) {
    // Both are indexed like desc.nodes, and comps[i] keeps the file's component order; the later
    // passes match objects and components by these positions alone.
    std::vector<Object*> made(desc.nodes.size(), nullptr);
    std::vector<std::vector<Component*>> comps(desc.nodes.size());
    world_.beginBatch();
    // Objects and components first, so references can point anywhere in the file.
    // Every object starts inactive and is switched on after its fields are set.
    std::function<void(int, Object*)> build = [&](int idx, Object* parent) {
        const ObjectDesc& n = desc.nodes[static_cast<std::size_t>(idx)];
        Object* o = world_.createObject(n.name, parent);
        o->active_ = false;
        o->tag = n.tag;
        o->layer = n.layer;
        o->localPosition_ = n.position;
        o->localRotation_ = Quat::euler(n.rotation);
        o->localScale_ = n.scale;
        made[static_cast<std::size_t>(idx)] = o;
        for (const ComponentDesc& c : n.components) {
            Component* comp = world_.createComponent(*o, *c.type);
            comp->enabled_ = c.enabled;
            comps[static_cast<std::size_t>(idx)].push_back(comp);
        }
        for (int k : n.children) build(k, o);
    };
    for (int r : desc.roots) build(r, nullptr);

    auto toValue = [&](const ValueDesc& v) -> Value {
        if (v.objectRef >= 0) return Handle<Object>(made[static_cast<std::size_t>(v.objectRef)]);
        return v.scalar;
    };
    for (std::size_t i = 0; i < desc.nodes.size(); ++i) {
        const ObjectDesc& n = desc.nodes[i];
        for (std::size_t k = 0; k < n.components.size(); ++k) {
            const ComponentDesc& cd = n.components[k];
            Component* comp = comps[i][k];
            for (const FieldDesc& f : cd.fields) {
                Component* owner = f.isStatic ? nullptr : comp;
                if (f.field->isList) {
                    f.field->resize(owner, static_cast<int>(f.value.list.size()));
                    for (std::size_t e = 0; e < f.value.list.size(); ++e)
                        f.field->set(owner, static_cast<int>(e), toValue(f.value.list[e]));
                } else {
                    f.field->set(owner, 0, f.value.objectRef >= 0 || !std::holds_alternative<std::monostate>(f.value.scalar)
                                               ? toValue(f.value)
                                               : Value{});
                }
            }
            for (const EventDesc& ed : cd.events) {
                Event& ev = ed.event->ref(comp);
                for (const BindingDesc& b : ed.bindings)
                    ev.bindings.push_back({made[static_cast<std::size_t>(b.target)], b.type, b.handler, b.arg, b.hasArg});
            }
            // Comes after the file's own fields and bindings, so it has the last word before the
            // object is switched on.
            world_.applyOverrides(*comp);
        }
    }
    for (std::size_t i = 0; i < desc.nodes.size(); ++i) {
        // Only roots are made persistent; the flag on a child is ignored.
        if (desc.nodes[i].persistent && desc.nodes[i].parent < 0) world_.makePersistent(*made[i]);
    }
    // Switch objects on top-down; activation queues their components to wake.
    for (std::size_t i = 0; i < desc.nodes.size(); ++i) {
        if (desc.nodes[i].active) made[i]->setActive(true);
    }
    world_.endBatch();
}

void registerEngineTypes(TypeRegistry& r) {
    registerUiTypes(r);
    registerAudioTypes(r);
    registerRenderTypes(r);
}

}  // namespace sc
