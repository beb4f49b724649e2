// The final mix's limiter on the audio thread: one 1024-frame stereo buffer
// (the mixer's buffer, 23 ms at 44100 Hz) a run.
//
//   BM_LimiterQuiet  a mix under the ceiling: only the make-up gain applies
//   BM_LimiterLoud   a mix twice over the ceiling: the gain follows every peak
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "frontend/audio/limiter.h"

namespace {

std::vector<std::int16_t> buffer(double amp) {
    std::vector<std::int16_t> b;
    for (int i = 0; i < 1024; ++i) {
        double v = amp * 32767 * std::sin(2 * 3.14159265358979 * 440 * i / 44100.0);
        b.push_back(static_cast<std::int16_t>(v));
        b.push_back(static_cast<std::int16_t>(v * 0.7));
    }
    return b;
}

void run(benchmark::State& state, double amp) {
    frontend::LimiterSettings s;
    s.makeup = 2;
    frontend::Limiter limiter(s);
    const std::vector<std::int16_t> source = buffer(amp);
    std::vector<std::int16_t> b = source;
    for (auto _ : state) {
        state.PauseTiming();
        b = source;
        state.ResumeTiming();
        limiter.process(b.data(), 1024);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}

void BM_LimiterQuiet(benchmark::State& state) { run(state, 0.3); }
void BM_LimiterLoud(benchmark::State& state) { run(state, 0.9); }

}  // namespace

BENCHMARK(BM_LimiterQuiet);
BENCHMARK(BM_LimiterLoud);
