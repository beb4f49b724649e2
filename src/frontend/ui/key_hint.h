#pragma once
// The one-line hint of the keys a desktop player drives with, over the first
// arena level: shown for kSeconds from when the arena scene comes up from
// another scene, while the level's index ("Level") is 0, and never under a
// full-screen cover. Only drawn; it takes no pointer.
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

    // Whether the hint shows in scene `scene` at level `level`, `seconds` after the scene loaded.
    static bool shows(const std::string& scene, int level, double seconds);

    // Between ImGui::NewFrame and ImGui::Render.
    void frame(sc::Engine& engine, const CanvasMapping& map, ImDrawList* dl, const UiFonts& fonts);

private:
    int scene_ = -1;  // the active scene when last drawn, and since when (real seconds)
    double since_ = 0;
};

}  // namespace frontend
