// Timed sequences: the cost of resuming a sequence whose wait has elapsed, and
// of a frame while thousands of sequences wait.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/app/engine.h"
#include "engine/io/data_dir.h"
#include "engine/scene/object.h"
#include "engine/sequence/sequence.h"

using namespace sc;

namespace {

class Host : public Component {
public:
    Sequence Loop() {
        while (true) co_await WaitForSeconds{0};
    }
    Sequence Sleep() { co_await WaitForSeconds{1e9f}; }
};

struct Bench {
    Bench() : dir(makeTempDataDir()), engine(EngineConfig{SANDCREST_CONTENT_DIR, dir}) {
        TypeRegistry::instance().add<Host>("BenchHost");
        Object* o = engine.world().createObject("host");
        host = o->addComponent<Host>();
    }
    ~Bench() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    Engine engine;
    Host* host;
};

// Every frame resumes all N sequences once; reported per resume.
void BM_ResumeElapsedWait(benchmark::State& state) {
    Bench b;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) b.host->startSequence(b.host->Loop());
    b.engine.tick(1.0 / 60);
    for (auto _ : state) b.engine.tick(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * n);
    // items_per_second is resumes per second; its inverse is the cost of one resume.
}
BENCHMARK(BM_ResumeElapsedWait)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A frame in which N sequences wait and none is due.
void BM_IdleFrameWithPendingWaits(benchmark::State& state) {
    Bench b;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) b.host->startSequence(b.host->Sleep());
    b.engine.tick(1.0 / 60);
    for (auto _ : state) b.engine.tick(1.0 / 60);
}
BENCHMARK(BM_IdleFrameWithPendingWaits)->Arg(0)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace
