// What a scene file of many rigid bodies stacked at one spot costs in resident
// memory, and how much of it a scene unload gives back.
//
//   BM_StackedBodies/<n>  a scene file of n rigid bodies with a box collider
//                         each, all at the same spot (every body overlaps every
//                         other): the file parsed, the scene built and played for
//                         one second of fixed steps, then unloaded as the next
//                         scene's load does. Counters: rss_before_mb (before the
//                         load), rss_peak_mb (the most seen after a step),
//                         rss_after_mb (after the unload), pairs (Bullet's
//                         overlapping pairs at the peak) and refused (1 when
//                         the file was refused, which leaves the world empty)
//
// Run the large sizes under a memory limit (`ulimit -v`): without the scene
// caps a thousand stacked bodies take gigabytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_file.h"

namespace {

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string stackedBodies(int n) {
    std::string json = R"({"name":"stack","objects":[)";
    for (int i = 0; i < n; ++i) {
        if (i) json += ',';
        json += R"({"name":"b)" + std::to_string(i) +
                R"(","position":[0,1,0],"components":[{"type":"RigidBody"},{"type":"BoxCollider"}]})";
    }
    return json + "]}";
}

void BM_StackedBodies(benchmark::State& state) {
    const auto dir = sc::makeTempDataDir();
    auto& registry = sc::TypeRegistry::instance();
    sc::registerEngineTypes(registry);
    sc::registerPhysicsTypes(registry);
    double before = 0, peak = 0, after = 0, pairs = 0, refused = 0;
    {
        sc::Engine engine({SANDCREST_CONTENT_DIR, dir});
        sc::PhysicsWorld physics;
        engine.setPhysics(&physics);
        const std::string json = stackedBodies(static_cast<int>(state.range(0)));
        for (auto _ : state) {
            before = residentMb();
            peak = before;
            sc::SceneError err;
            auto desc = sc::parseScene(json, "stack.json", err);
            refused = desc ? 0 : 1;
            if (desc) {
                engine.world().unloadScene();
                engine.instantiate(*desc);
                desc.reset();
                for (int k = 0; k < 50; ++k) {
                    engine.tick(sc::Engine::kFixedStep);
                    peak = std::max(peak, residentMb());
                }
                pairs = static_cast<double>(physics.pairCount());
            }
            engine.world().unloadScene();
            physics.sync();
            engine.releaseUnusedMemory();
            after = residentMb();
        }
        engine.setPhysics(nullptr);
        engine.world().destroyAll();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    sc::Log::clear();
    state.counters["rss_before_mb"] = before;
    state.counters["rss_peak_mb"] = peak;
    state.counters["rss_after_mb"] = after;
    state.counters["pairs"] = pairs;
    state.counters["refused"] = refused;
}
BENCHMARK(BM_StackedBodies)->Arg(100)->Arg(512)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
