// One headless arena frame at 60 frames a second, as `sandcrest sim` runs it: the
// level scene's physics steps (the raycast vehicle, the terrain, the trigger
// volumes), the autopilot at the wheel, the level controller, camera and UI, the
// timed sequences. The autopilot drives the levels one after another; a finished
// level is replaced by the next one outside the timed part.
//
//   BM_ArenaFrame   one frame of driving (counter x_realtime: simulated seconds per
//                   wall-clock second; the target is 400 or more, a frame under ~41 us)
//   BM_ArenaParked  one frame with the vehicle standing at the start
//   BM_ArenaPhysicsStep  the baseline: one fixed physics step (0.02 s) of the same
//                   level alone, the autopilot driving; a 60 Hz frame runs 5 of
//                   them every 6 frames
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/scene/object.h"
#include "game/arena/arena_game_play.h"
#include "game/game.h"
#include "game/state/scenes.h"
#include "platform/vehicle_kit.h"

namespace {

constexpr double kSlot = 1.0 / 60;

class ArenaBench {
public:
    ArenaBench() : dir_(sc::makeTempDataDir()), session_({SANDCREST_CONTENT_DIR, dir_}) {
        session_.engine().loadBuildList();
        session_.prefs().setFloat("Sound", 1);
        sc::VehicleKit::instance().setAutopilotTargetSource("bench", [] {
            ArenaGamePlay* level = ArenaGamePlay::ins.get();
            return level ? level->guideTarget() : nullptr;
        });
    }
    ~ArenaBench() {
        sc::VehicleKit::instance().setAutopilotTargetSource("bench", {});
        sc::VehicleKit::instance().setPlayerAutopilot(false);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        sc::Log::clear();
    }

    // Loads level `index` and runs its first frames (the start-up), outside timing.
    void start(int index) {
        session_.prefs().setInt("Level", index % 15);
        session_.engine().loadScene(scenes::kArena);
        for (int i = 0; i < 3; ++i) session_.engine().tick(kSlot);
        sc::Log::clear();
    }
    bool levelOver() const {
        ArenaGamePlay* level = ArenaGamePlay::ins.get();
        return !level || ArenaGamePlay::StopCo;
    }
    void tick() { session_.engine().tick(kSlot); }
    void physicsStep() { session_.physics().step(sc::Engine::kFixedStep); }

private:
    std::filesystem::path dir_;
    game::GameSession session_;
};

void BM_ArenaFrame(benchmark::State& state) {
    ArenaBench bench;
    sc::VehicleKit::instance().setPlayerAutopilot(true);
    int level = 0;
    bench.start(level);
    for (auto _ : state) {
        bench.tick();
        if (bench.levelOver()) {
            state.PauseTiming();
            bench.start(++level);
            state.ResumeTiming();
        }
    }
    state.counters["levels"] = level;
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSlot,
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArenaFrame)->MinTime(2.0);

void BM_ArenaParked(benchmark::State& state) {
    ArenaBench bench;
    bench.start(14);
    int frames = 0;
    for (auto _ : state) {
        bench.tick();
        if (++frames == 60 * 50) {  // well before the countdown ends
            state.PauseTiming();
            bench.start(14);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSlot,
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArenaParked)->MinTime(1.0);

void BM_ArenaPhysicsStep(benchmark::State& state) {
    ArenaBench bench;
    sc::VehicleKit::instance().setPlayerAutopilot(true);
    int level = 0, steps = 0;
    bench.start(level);
    for (auto _ : state) {
        bench.physicsStep();
        if (++steps == 50 * 40 || bench.levelOver()) {  // 40 s of driving, then the next level
            state.PauseTiming();
            bench.start(++level);
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.counters["levels"] = level;
}
BENCHMARK(BM_ArenaPhysicsStep)->MinTime(2.0);

}  // namespace
