#pragma once
// The engine: scene tree, clocks, timed sequences, scene loading, the app's
// state toward the device, and the frame loop.
//
// One tick = one frame slot of real time. While the app is in the background a
// tick runs no frame (the real clock still moves). Otherwise one frame runs, in
// this order:
//   1. run the work other threads handed to the game thread, in order, then
//      deliver a pending return to the foreground (OnApplicationPause(false));
//   2. physics in fixed steps of 0.02 s of scaled time, each followed by its
//      trigger and collision callbacks;
//   3. Start for components that have not started, then Update, in creation order;
//   4. resume due timed sequences and due invokes;
//   5. end of frame: destroy what was destroyed, then a requested scene load.
// Going to the background delivers OnApplicationPause(true) on the next tick,
// before any frame is skipped.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/device_timers.h"
#include "engine/app/game_thread_queue.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics_system.h"
#include "engine/render/render.h"
#include "engine/scene/world.h"
#include "engine/sequence/scheduler.h"
#include "engine/ui/canvas_layout.h"

namespace sc {

struct SceneDesc;

struct BuildEntry {
    int index;
    std::string name;
    std::filesystem::path file;
};

struct EngineConfig {
    std::filesystem::path contentDir;  // holds scenes/build.json and the scene files
    std::filesystem::path dataDir;     // saved keys, caches, analytics queue
};

class Engine final : public FrameClock {
public:
    explicit Engine(EngineConfig config);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // Reads the build list; false (and an error line) when it cannot.
    bool loadBuildList();
    const std::vector<BuildEntry>& buildList() const { return build_; }
    void setBuildList(std::vector<BuildEntry> list) { build_ = std::move(list); }
    // Loads build index 0 now, as a launch does.
    bool launch();

    // One frame slot of `realDelta` seconds. Returns true when a frame ran.
    bool tick(double realDelta);

    World& world() { return world_; }
    Scheduler& scheduler() { return scheduler_; }
    GameThreadQueue& gameThread() { return queue_; }
    DeviceTimers& deviceTimers() { return timers_; }
    Audio& audio() { return audio_; }
    // Where the canvas is laid out clear of the banner views (any thread).
    CanvasLayout& canvasLayout() { return canvasLayout_; }
    // The scene's sky and ambient light; back to the defaults at every scene load.
    RenderSettings& render() { return render_; }
    void setPhysics(PhysicsSystem* p) { physics_ = p; }
    PhysicsSystem* physics() const { return physics_; }

    // --- time
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s);
    double time() const { return inFixedStep_ ? fixedTime_ : scaledTime_; }  // scaled seconds
    float deltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
    float unscaledDeltaTime() const override { return unscaledDelta_; }
    double realtimeSinceStartup() const override { return realNow_; }
    std::uint64_t frameCount() const { return frame_; }
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxDeltaAfterPause = 1.0f / 3.0f;
    // The device's wall clock in seconds since the epoch (moved by `clock +S`).
    double deviceClock() const;
    void advanceDeviceClock(double seconds) { deviceOffset_ += seconds; }

    // --- scenes
    void loadScene(int buildIndex);
    void loadScene(const std::string& name);
    int activeSceneIndex() const { return activeIndex_; }
    const std::string& activeSceneName() const { return activeName_; }
    // When the active scene was loaded (realtimeSinceStartup); a reload of the
    // same scene (a retry) sets it again.
    double sceneLoadedAt() const { return sceneLoadedAt_; }
    // How many scene loads have completed (the launch's first), a reload of the
    // same scene included; a refused file is none. Two loads differ in it even
    // when they share a scene, a frame's real time or a name: whoever follows
    // the scenes compares it, never the index or the name.
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    bool sceneLoadPending() const { return pendingLoad_.has_value(); }
    // Instantiates a parsed scene into the world (the current one must be unloaded).
    void instantiate(const SceneDesc& desc);
    // After an unload (every scene load calls it): the physics gives back the room
    // a crowded scene left in its lists and, when it gave any, the general heap
    // gives its free pages back to the system. Returns the bytes the physics gave.
    std::size_t releaseUnusedMemory();

    // --- application
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    int internetReachability() const { return reachability_; }  // 0 none, 1 carrier, 2 LAN
    void setInternetReachability(int r) { reachability_ = r; }
    bool inBackground() const { return background_; }
    // Thread-safe: the app leaves or returns to the foreground (delivered on the next
    // tick). Every change is delivered, in order, even several within one slot.
    void requestBackground(bool background);
    void openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    void setUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }
    const std::filesystem::path& dataDir() const { return config_.dataDir; }
    const std::filesystem::path& contentDir() const { return config_.contentDir; }

    // Called after every frame (the runner's stats, the front-end).
    std::function<void()> afterFrame;

private:
    void runFrame(double realDelta);
    void stepPhysics();
    void performSceneLoad();
    void deliverPause(bool paused);
    std::optional<BuildEntry> findScene(const std::string& name) const;

    EngineConfig config_;
    Scheduler scheduler_;
    World world_;
    GameThreadQueue queue_;
    DeviceTimers timers_;
    Audio audio_;
    CanvasLayout canvasLayout_;
    RenderSettings render_;
    PhysicsSystem* physics_ = nullptr;
    std::vector<BuildEntry> build_;

    float timeScale_ = 1.0f;
    double scaledTime_ = 0;
    double fixedTime_ = 0;
    double physicsAccumulator_ = 0;
    float deltaTime_ = 0;
    float unscaledDelta_ = 0;
    double realNow_ = 0;
    double deviceEpoch_ = 0;
    double deviceOffset_ = 0;
    std::uint64_t frame_ = 0;
    bool inFixedStep_ = false;
    bool capNextFrame_ = false;

    std::optional<BuildEntry> pendingLoad_;
    int activeIndex_ = -1;
    std::string activeName_;
    double sceneLoadedAt_ = 0;
    std::uint64_t sceneLoads_ = 0;

    bool quitRequested_ = false;
    int reachability_ = 2;
    bool background_ = false;
    std::mutex appMutex_;
    bool backgroundRequested_ = false;              // the latest change asked for
    std::vector<bool> backgroundChanges_;           // asked since the last tick, in order
    bool pauseDelivered_ = false;
    std::vector<std::string> openedUrls_;
    std::function<void(const std::string&)> urlOpener_;
};

inline Engine& engine() { return Engine::current(); }

// Registers the engine's own component types (widgets, audio sources).
void registerEngineTypes(TypeRegistry& r);

}  // namespace sc
