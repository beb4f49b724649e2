// What the world costs a frame and a scene unload, against how much it holds.
//
//   BM_FrameWithInactive/<n>  one engine frame with 50 active components updating and
//                             n more components (each with an Update) on inactive
//                             objects; /500 is the baseline of the others
//   BM_UnloadColliders/<n>    unloading a scene of n static box colliders that Bullet
//                             holds: the objects destroyed and the physics world's next
//                             sync (after three steps, as a played scene); counter
//                             per_collider is the time per collider, /1000 the baseline
//                             of the others, and world_ns and sync_ns split it into the
//                             objects' destruction and the sync
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"

namespace {

class Spinner : public sc::Component {
public:
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

class BenchEngine {
public:
    BenchEngine() : dir_(sc::makeTempDataDir()), engine_({SANDCREST_CONTENT_DIR, dir_}) {
        auto& r = sc::TypeRegistry::instance();
        sc::registerEngineTypes(r);
        sc::registerPhysicsTypes(r);
        if (!r.find("BenchSpinner")) r.add<Spinner>("BenchSpinner");
    }
    ~BenchEngine() {
        engine_.world().destroyAll();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        sc::Log::clear();
    }
    sc::Engine& engine() { return engine_; }
    sc::World& world() { return engine_.world(); }

private:
    std::filesystem::path dir_;
    sc::Engine engine_;
};

void BM_FrameWithInactive(benchmark::State& state) {
    BenchEngine bench;
    sc::World& world = bench.world();
    for (int i = 0; i < 50; ++i) world.createObject("active")->addComponent<Spinner>();
    sc::Object* shelf = world.createObject("shelf");
    shelf->setActive(false);
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.createObject("item", shelf)->addComponent<Spinner>();
    bench.engine().tick(1.0 / 60);  // every active one started
    for (auto _ : state) bench.engine().tick(1.0 / 60);
    state.counters["components"] = static_cast<double>(world.componentCount());
}
BENCHMARK(BM_FrameWithInactive)->Arg(500)->Arg(2000)->Arg(8000)->Arg(32000);

void BM_UnloadColliders(benchmark::State& state) {
    BenchEngine bench;
    sc::PhysicsWorld physics;
    bench.engine().setPhysics(&physics);
    const auto n = static_cast<int>(state.range(0));
    double worldNs = 0, syncNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i) {
            sc::Object* o = bench.world().createObject("rock");
            o->setPosition({static_cast<float>(i % 128) * 3.0f, 0, static_cast<float>(i / 128) * 3.0f});
            o->addComponent<sc::BoxCollider>();
        }
        for (int k = 0; k < 3; ++k) physics.step(sc::Engine::kFixedStep);  // the scene as it is after playing
        if (physics.staticCount() != static_cast<std::size_t>(n)) {
            state.SkipWithError("the colliders did not all reach the physics world");
            break;
        }
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        bench.world().unloadScene();
        auto t1 = std::chrono::steady_clock::now();
        physics.sync();
        auto t2 = std::chrono::steady_clock::now();
        worldNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        syncNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    bench.engine().setPhysics(nullptr);
    const double per = static_cast<double>(state.iterations()) * n;
    state.counters["world_ns"] = worldNs / per;
    state.counters["sync_ns"] = syncNs / per;
    state.counters["per_collider"] = benchmark::Counter(static_cast<double>(n),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnloadColliders)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

}  // namespace
