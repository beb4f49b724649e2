// Frame time of the window front-end: one frame (the engine's world drawn in 3D,
// the canvas, the overlay parts, the copy to the window) waited for with glFinish.
// Needs a display; under CI and on machines without a GPU run it as
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_frontend_frame
// which draws with Mesa's software renderer (llvmpipe, one thread per core unless
// LP_NUM_THREADS says otherwise).
//
//   BM_Frame3D      1280x720, a 129 x 129 terrain (32k triangles), 150 shapes,
//                   a car of six shapes, a HUD panel with text and a button
//   BM_FrameCanvas  1280x720, the launch scene: a full-screen panel and two texts
//   BM_FrameEmpty   the baseline: 1280x720, a scene with no object (the clear,
//                   the overlay parts and the copy to the window alone)
//   BM_ArenaWindowFrame/L  a whole game frame in the window: arena level L
//                   (0: a day level, 3: a night level in the rain) with the
//                   autopilot driving, the 1/60 s engine frame plus its drawing
//                   at 1280x720. Pinned to two cores with LP_NUM_THREADS=2 this
//                   is the figure for a two-core machine.
//   BM_CargoWindowFrame/L  the same for cargo level L, the tractor driven
//                   straight ahead at three quarters throttle.
//   BM_MenuWindowFrame       the main menu over its 3D background (the car on
//                   the dune under the sky), a whole frame
//   BM_CargoMenuWindowFrame  the cargo menu's main panel over the same dune,
//                   its first tractor standing there, a whole frame
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/scene/scene_file.h"
#include "frontend/frontend.h"
#include "game/arena/arena_game_play.h"
#include "game/game.h"
#include "game/state/scenes.h"
#include "platform/vehicle_kit.h"

namespace {

std::string benchScene() {
    std::ostringstream s;
    const int n = 129;
    const float size = 400;
    s << R"({ "name": "Bench3D", "objects": [
      { "name": "Eye", "position": [0, 9, -40], "rotation": [12, 0, 0], "components": [ { "type": "Camera", "fields": { "farClip": 600 } } ] },
      { "name": "Land", "components": [ { "type": "Terrain", "fields": { "columns": 129, "rows": 129, "size": [400, 0, 400], "color": [0.76, 0.62, 0.42, 1], "heights": [)";
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            float x = (static_cast<float>(c) / (n - 1) - 0.5f) * size, z = (static_cast<float>(r) / (n - 1) - 0.5f) * size;
            float h = 6 * std::sin(x / 23) * std::cos(z / 31) + 3 * std::sin((x + z) / 11) + 0.002f * x * x;
            s << (r || c ? "," : "") << h;
        }
    }
    s << "] } } ] }";
    std::mt19937 rnd(3);
    std::uniform_real_distribution<float> u(0, 1);
    const char* kinds[] = {"Box", "Sphere", "Cylinder", "Arrow"};
    for (int i = 0; i < 150; ++i) {
        float sz = 1 + 3 * u(rnd);
        s << R"(, { "name": "S)" << i << R"(", "position": [)" << (u(rnd) * 160 - 80) << ", " << 4 + sz / 2 << ", "
          << (u(rnd) * 170 - 20) << R"(], "rotation": [0, )" << u(rnd) * 360 << R"(, 0], "components": [ { "type": "Shape", "fields": { "kind": ")"
          << kinds[i % 4] << R"(", "size": [)" << sz << ", " << sz << ", " << sz << R"(], "color": [)" << 0.2f + 0.8f * u(rnd) << ", "
          << 0.2f + 0.8f * u(rnd) << ", " << 0.2f + 0.8f * u(rnd) << ", 1] } } ] }";
    }
    s << R"(, { "name": "Car", "position": [0, 5, -25], "children": [
        { "name": "Body", "components": [ { "type": "Shape", "fields": { "size": [2, 0.8, 4], "color": [0.9, 0.2, 0.1, 1] } } ] },
        { "name": "Cab", "position": [0, 0.7, -0.3], "components": [ { "type": "Shape", "fields": { "size": [1.6, 0.7, 2], "color": [0.2, 0.2, 0.25, 1] } } ] },
        { "name": "W0", "position": [-1.05, -0.4, 1.3], "rotation": [0, 0, 90], "components": [ { "type": "Shape", "fields": { "kind": "Cylinder", "size": [0.9, 0.4, 0.9], "color": [0.1, 0.1, 0.1, 1] } } ] },
        { "name": "W1", "position": [1.05, -0.4, 1.3], "rotation": [0, 0, 90], "components": [ { "type": "Shape", "fields": { "kind": "Cylinder", "size": [0.9, 0.4, 0.9], "color": [0.1, 0.1, 0.1, 1] } } ] },
        { "name": "W2", "position": [-1.05, -0.4, -1.3], "rotation": [0, 0, 90], "components": [ { "type": "Shape", "fields": { "kind": "Cylinder", "size": [0.9, 0.4, 0.9], "color": [0.1, 0.1, 0.1, 1] } } ] },
        { "name": "W3", "position": [1.05, -0.4, -1.3], "rotation": [0, 0, 90], "components": [ { "type": "Shape", "fields": { "kind": "Cylinder", "size": [0.9, 0.4, 0.9], "color": [0.1, 0.1, 0.1, 1] } } ] } ] },
      { "name": "Canvas", "components": [ { "type": "UiRect", "fields": { "size": [1280, 720, 0] } } ], "children": [
        { "name": "Hud", "components": [ { "type": "UiRect", "fields": { "anchor": [0.5, 1, 0], "pos": [0, -40, 0], "size": [420, 60, 0], "color": [0, 0, 0, 0.45] } },
                                         { "type": "Text", "fields": { "text": "Checkpoint 2 / 6   00:41", "fontSize": 30 } } ] },
        { "name": "Pause", "components": [ { "type": "UiRect", "fields": { "anchor": [1, 1, 0], "pos": [-60, -40, 0], "size": [80, 60, 0], "color": [0.2, 0.2, 0.25, 0.9] } },
                                           { "type": "Button" }, { "type": "Text", "fields": { "text": "II", "fontSize": 30 } } ] } ] } ] })";
    return s.str();
}

// A session with the window attached; `scene` empty: the real launch scene.
struct Rig {
    std::filesystem::path data = sc::makeTempDataDir();
    std::unique_ptr<frontend::Frontend> window;
    std::unique_ptr<game::GameSession> session;

    // `scene` empty: the real launch scene; "arena": the arena scene at the
    // stored level; "cargo": the cargo level scene at the stored cargo level;
    // "menu", "cargo menu": the main menu's and the cargo menu's main panels.
    bool open(benchmark::State& state, const std::string& scene, int level = 0) {
        frontend::Options o;
        o.contentDir = SANDCREST_CONTENT_DIR;
        o.hidden = true;
        o.mute = true;
        o.vsync = false;
        o.stats = true;  // glFinish every frame: the time is the drawing, not the queueing
        std::string why;
        window = frontend::Frontend::open(o, why);
        if (!window) {
            state.SkipWithError(("no window: " + why).c_str());
            return false;
        }
        session = std::make_unique<game::GameSession>(game::SessionConfig{SANDCREST_CONTENT_DIR, data});
        if (scene.empty()) {
            session->launch();
        } else if (scene == "arena") {
            session->engine().loadBuildList();
            session->prefs().setInt("Level", level);
            session->engine().loadScene(scenes::kArena);
            for (int i = 0; i < 3; ++i) session->engine().tick(1.0 / 60);
        } else if (scene == "menu") {
            session->engine().loadBuildList();
            session->prefs().setInt("First1", 1);  // straight to the main panel, no profile
            session->engine().loadScene(scenes::kMainMenu);
            for (int i = 0; i < 3; ++i) session->engine().tick(1.0 / 60);
        } else if (scene == "cargo menu") {
            session->engine().loadBuildList();
            session->engine().loadScene(std::string(scenes::kCargoMenu));
            for (int i = 0; i < 3; ++i) session->engine().tick(1.0 / 60);
        } else if (scene == "cargo") {
            session->engine().loadBuildList();
            session->prefs().setInt("level_number", level);
            session->engine().loadScene(scenes::kCargoLevel);
            for (int i = 0; i < 3; ++i) session->engine().tick(1.0 / 60);
        } else {
            sc::SceneError err;
            auto desc = sc::parseScene(scene, "bench", err);
            if (!desc) {
                state.SkipWithError(err.message().c_str());
                return false;
            }
            session->engine().instantiate(*desc);
        }
        session->engine().tick(1.0 / 60);
        window->attach(session->engine());
        state.SetLabel(window->renderer());
        for (int i = 0; i < 10; ++i) window->drawNow();  // shaders, uploads
        return true;
    }
    ~Rig() {
        if (window) window->detach();
        session.reset();
        window.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

void BM_Frame3D(benchmark::State& state) {
    Rig rig;
    if (!rig.open(state, benchScene())) return;
    for (auto _ : state) rig.window->drawNow();
}
BENCHMARK(BM_Frame3D)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_FrameCanvas(benchmark::State& state) {
    Rig rig;
    if (!rig.open(state, "")) return;
    for (auto _ : state) rig.window->drawNow();
}
BENCHMARK(BM_FrameCanvas)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_FrameEmpty(benchmark::State& state) {
    Rig rig;
    if (!rig.open(state, R"({ "name": "Empty", "objects": [] })")) return;
    for (auto _ : state) rig.window->drawNow();
}
BENCHMARK(BM_FrameEmpty)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_ArenaWindowFrame(benchmark::State& state) {
    auto& kit = sc::VehicleKit::instance();
    kit.setAutopilotTargetSource("bench", [] {
        ArenaGamePlay* level = ArenaGamePlay::ins.get();
        return level ? level->guideTarget() : nullptr;
    });
    kit.setPlayerAutopilot(true);
    {
        Rig rig;
        if (rig.open(state, "arena", static_cast<int>(state.range(0)))) {
            // An attached window draws at the end of every engine frame.
            for (auto _ : state) rig.session->engine().tick(1.0 / 60);
            state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        }
    }
    kit.setAutopilotTargetSource("bench", {});
    kit.setPlayerAutopilot(false);
    sc::Log::clear();
}
BENCHMARK(BM_ArenaWindowFrame)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A menu over its 3D background (the vehicle on the dune under the sky): a
// whole frame, engine and drawing.
void menuFrames(benchmark::State& state, const char* scene) {
    Rig rig;
    if (!rig.open(state, scene)) return;
    for (auto _ : state) rig.session->engine().tick(1.0 / 60);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    sc::Log::clear();
}

void BM_MenuWindowFrame(benchmark::State& state) { menuFrames(state, "menu"); }
BENCHMARK(BM_MenuWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_CargoMenuWindowFrame(benchmark::State& state) { menuFrames(state, "cargo menu"); }
BENCHMARK(BM_CargoMenuWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_CargoWindowFrame(benchmark::State& state) {
    Rig rig;
    if (!rig.open(state, "cargo", static_cast<int>(state.range(0)))) return;
    auto& kit = sc::VehicleKit::instance();
    for (auto _ : state) {
        if (sc::Object* v = kit.playerVehicle()) kit.setInputs(*v, {0.75f, 0, 0});
        rig.session->engine().tick(1.0 / 60);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    sc::Log::clear();
}
BENCHMARK(BM_CargoWindowFrame)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
