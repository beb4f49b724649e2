#pragma once
// The one-line hint of the keys a desktop player drives with, over the first
// arena level: shown for kSeconds from each load of the arena scene (from the
// menu, and again on a retry, which loads it anew), while the level's index ("Level") is 0 and the level runs
// (not over the pause or a result panel, which stop its clock), and never
// under a full-screen cover. Only drawn; it takes no pointer.
#include <string>

#include "frontend/ui/canvas.h"
#include "frontend/ui/ui_assets.h"

struct ImDrawList;

namespace sc {
class Engine;
}

namespace frontend {

class KeyHint {
public:
    static constexpr double kSeconds = 12;
    static constexpr const char* kText = "Arrows or W A S D drive, Space brakes, P pauses, C changes the controls, V the view";

    // Whether the hint shows in scene `scene` at level `level`, `seconds` after
    // the scene loaded, while the game's clock runs at `timeScale`.
    static bool shows(const std::string& scene, int level, double seconds, float timeScale);
    // The same for the engine's scene, saved level and clocks now.
    static bool showsNow(const sc::Engine& engine);

    // Between ImGui::NewFrame and ImGui::Render.
    void frame(sc::Engine& engine, const CanvasMapping& map, ImDrawList* dl, const UiFonts& fonts);
};

}  // namespace frontend
