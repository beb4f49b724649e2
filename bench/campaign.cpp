// The whole arena campaign script (tests/scenarios/arena_campaign.scn: launch, menu,
// garage, the fifteen levels won by the autopilot) through the scenario runner,
// on a fresh data folder each time.
//
//   BM_CampaignTypeFieldUntil  the script waiting for each level's end with
//                              `until visible ArenaGamePlay.LevelCompletePanel true 90`,
//                              a Type.field target resolved every frame
//   BM_CampaignTagUntil        the script as it is (`until visible tag:CompletePanel`),
//                              the baseline
// Counter x_realtime: simulated seconds per wall-clock second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/sim/runner.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "game/game.h"

namespace {

std::string campaignText() {
    std::ifstream in(std::filesystem::path(SANDCREST_CONTENT_DIR) / ".." / "tests" / "scenarios" / "arena_campaign.scn");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void runCampaign(benchmark::State& state, const std::string& script) {
    const std::filesystem::path folder = sc::makeTempDataDir();
    const std::filesystem::path file = folder / "campaign.scn";
    std::ofstream(file) << script;
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path data = sc::makeTempDataDir();
        cli::RunnerOptions o;
        o.contentDir = SANDCREST_CONTENT_DIR;
        o.dataDir = data.string();
        o.quiet = true;
        {
            cli::Runner runner(o);
            state.ResumeTiming();
            int code = runner.run({file.string()});
            state.PauseTiming();
            if (code != 0) {
                state.SkipWithError("the campaign script failed");
                break;
            }
            simulated += runner.session().engine().realtimeSinceStartup();
        }
        std::filesystem::remove_all(data);
        sc::Log::clear();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}

void BM_CampaignTypeFieldUntil(benchmark::State& state) {
    runCampaign(state, replaceAll(campaignText(), "until visible tag:CompletePanel true",
                                  "until visible ArenaGamePlay.LevelCompletePanel true"));
}
BENCHMARK(BM_CampaignTypeFieldUntil)->Unit(benchmark::kMillisecond)->MinTime(5.0);

void BM_CampaignTagUntil(benchmark::State& state) { runCampaign(state, campaignText()); }
BENCHMARK(BM_CampaignTagUntil)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
