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
//   BM_ColliderGrid/<n>   n static box colliders in a grid and 64 bodies falling
//                         onto them (n + 64 colliders, the cap); the same counters
//   BM_ManyObjects/<n>    n empty objects (the cap); the same counters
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

// Loads `json` as a scene, plays it for `steps` fixed steps and unloads it,
// with the resident memory before, at the most and after as counters.
void loadPlayUnload(benchmark::State& state, const std::string& json, int steps) {
    const auto dir = sc::makeTempDataDir();
    auto& registry = sc::TypeRegistry::instance();
    sc::registerEngineTypes(registry);
    sc::registerPhysicsTypes(registry);
    double before = 0, peak = 0, after = 0, pairs = 0, refused = 0;
    {
        sc::Engine engine({SANDCREST_CONTENT_DIR, dir});
        sc::PhysicsWorld physics;
        engine.setPhysics(&physics);
        for (auto _ : state) {
            before = residentMb();
            peak = before;
            sc::SceneError err;
            auto desc = sc::parseScene(json, "scene.json", err);
            refused = desc ? 0 : 1;
            if (desc) {
                engine.world().unloadScene();
                engine.instantiate(*desc);
                desc.reset();
                for (int k = 0; k < steps; ++k) {
                    engine.tick(sc::Engine::kFixedStep);
                    peak = std::max(peak, residentMb());
                    pairs = std::max(pairs, static_cast<double>(physics.pairCount()));
                }
            }
            engine.world().unloadScene();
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

void BM_StackedBodies(benchmark::State& state) {
    loadPlayUnload(state, stackedBodies(static_cast<int>(state.range(0))), 50);
}
BENCHMARK(BM_StackedBodies)->Arg(100)->Arg(256)->Arg(512)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// As many colliders as a file may hold: n static boxes in a grid and 64 bodies
// with a box each falling onto them (n + 64 is the cap).
void BM_ColliderGrid(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string json = R"({"name":"grid","objects":[)";
    for (int i = 0; i < n; ++i) {
        json += std::string(i ? "," : "") + R"({"name":"rock","position":[)" + std::to_string((i % 128) * 3) + ",0," +
                std::to_string((i / 128) * 3) + R"(],"components":[{"type":"BoxCollider"}]})";
    }
    for (int i = 0; i < 64; ++i)
        json += R"(,{"name":"crate","position":[)" + std::to_string(i * 3) + R"(,4,0],"components":[{"type":"RigidBody"},)" +
                R"({"type":"BoxCollider"}]})";
    loadPlayUnload(state, json + "]}", 50);
}
BENCHMARK(BM_ColliderGrid)->Arg(32768 - 64)->Unit(benchmark::kMillisecond)->Iterations(1);

// As many empty objects as a file may hold.
void BM_ManyObjects(benchmark::State& state) {
    std::string json = R"({"name":"many","objects":[)";
    for (int i = 0; i < state.range(0); ++i) json += std::string(i ? "," : "") + R"({"name":"o"})";
    loadPlayUnload(state, json + "]}", 5);
}
BENCHMARK(BM_ManyObjects)->Arg(65536)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
