// The scenario runner's own cost per frame: the launch-to-menu run through the
// runner's frame loop against the same frames ticked on the engine directly.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "cli/sim/runner.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "game/game.h"

namespace {

constexpr int kLaunchFrames = 460;  // 7.5 s at 60 frames a second, and a little more

void BM_EngineFramesDirect(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = sc::makeTempDataDir();
        {
            game::GameSession session({SANDCREST_CONTENT_DIR, dir});
            session.launch();
            state.ResumeTiming();
            for (int i = 0; i < kLaunchFrames; ++i) session.engine().tick(1.0 / 60);
            state.PauseTiming();
        }
        std::filesystem::remove_all(dir);
        sc::Log::clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLaunchFrames);
}

void BM_RunnerFrames(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            cli::RunnerOptions o;
            o.contentDir = SANDCREST_CONTENT_DIR;
            o.quiet = true;
            cli::Runner runner(o);
            runner.runFrames(0);  // launches
            state.ResumeTiming();
            runner.runFrames(kLaunchFrames);
            state.PauseTiming();
        }
        sc::Log::clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLaunchFrames);
}

BENCHMARK(BM_EngineFramesDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerFrames)->Unit(benchmark::kMillisecond);

}  // namespace
