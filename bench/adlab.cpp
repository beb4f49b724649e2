// The ad lab's cost.
//
//   BM_AdlabSession      one simulated session in this process, one after
//                        another (the work of one worker); counters: sessions a
//                        second, simulated seconds per wall-clock second, and the
//                        resident memory after the first and the last session
//   BM_AdlabStudy/N      the whole command, `sandcrest adlab --sessions N --jobs J`
//                        with J the cores this process may use: one iteration is
//                        the study's wall time; counter child_peak_mb is the
//                        largest resident memory of any worker
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cli/adlab/lab_model.h"
#include "cli/adlab/lab_player.h"

namespace {

double residentMb() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_AdlabSession(benchmark::State& state) {
    std::string why;
    const auto model = cli::adlab::loadPlayerModel("", why);
    const auto market = cli::adlab::loadMarket("", why);
    cli::adlab::SessionSetup setup{&*model, &*market, SANDCREST_CONTENT_DIR, "", 1, ""};
    long index = 0;
    double simulated = 0, firstMb = 0;
    for (auto _ : state) {
        simulated += cli::adlab::playSession(setup, index).seconds;
        if (index++ == 0) firstMb = residentMb();
    }
    state.counters["sessions"] = benchmark::Counter(static_cast<double>(index), benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["rss_first_mb"] = firstMb;
    state.counters["rss_last_mb"] = residentMb();
}
BENCHMARK(BM_AdlabSession)->Unit(benchmark::kMillisecond)->MinTime(20.0);

void BM_AdlabStudy(benchmark::State& state) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int jobs = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    const std::string command = std::string("'") + SANDCREST_BINARY + "' adlab --sessions " +
                                std::to_string(state.range(0)) + " --jobs " + std::to_string(jobs) + " >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("the study failed");
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    state.counters["jobs"] = jobs;
    state.counters["child_peak_mb"] = static_cast<double>(children.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AdlabStudy)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
