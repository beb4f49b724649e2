// Reading a scene file: parseScene (the JSON parse, then the object tree, the
// component fields and the UI bindings checked and built into a SceneDesc)
// against the JSON parse alone of the same bytes, as parseScene does it (a new
// simdjson DOM parser, the text padded), measured in the same run. The files are
// the game's two biggest: the arena level scene and the menu.
//
//   BM_SceneParse/<file>      bytes in, SceneDesc out
//   BM_JsonParseAlone/<file>  bytes in, simdjson DOM out (the baseline)
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/scene/reflection.h"
#include "engine/scene/scene_file.h"
#include "game/game.h"

namespace {

std::string readScene(const char* name) {
    std::ifstream in(std::filesystem::path(SANDCREST_CONTENT_DIR) / "scenes" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_SceneParse(benchmark::State& state, const char* name) {
    game::registerGameTypes(sc::TypeRegistry::instance());  // the component types the file names
    const std::string text = readScene(name);
    for (auto _ : state) {
        sc::SceneError error;
        auto desc = sc::parseScene(text, name, error);
        if (!desc) {
            state.SkipWithError(("the scene is refused: " + error.message()).c_str());
            break;
        }
        benchmark::DoNotOptimize(desc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_JsonParseAlone(benchmark::State& state, const char* name) {
    const std::string text = readScene(name);
    for (auto _ : state) {
        simdjson::dom::parser parser;
        simdjson::padded_string padded(text);
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) {
            state.SkipWithError("not JSON");
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

BENCHMARK_CAPTURE(BM_SceneParse, arena, "arena.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_JsonParseAlone, arena, "arena.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneParse, main, "main.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_JsonParseAlone, main, "main.json")->Unit(benchmark::kMicrosecond);

}  // namespace
