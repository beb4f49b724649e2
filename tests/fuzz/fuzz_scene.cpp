// Scene files are data a modder or a damaged install can hand the game: any
// bytes must parse or be refused with a fault position, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/app/engine.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool registered = [] {
        sc::registerEngineTypes(sc::TypeRegistry::instance());
        return true;
    }();
    (void)registered;
    sc::SceneError err;
    auto desc = sc::parseScene(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", err);
    if (!desc) {
        // A refusal always says what was expected.
        if (err.expected.empty()) __builtin_trap();
        return 0;
    }
    // What parses must instantiate cleanly too.
    static std::filesystem::path dir = std::filesystem::temp_directory_path();
    sc::Engine engine({".", dir});
    engine.instantiate(*desc);
    engine.tick(1.0 / 60);
    return 0;
}
