#include "frontend/ui/key_hint.h"

#include <imgui.h>

#include "engine/app/engine.h"
#include "engine/io/preference_store.h"
#include "frontend/ui/canvas_view.h"

namespace frontend {

bool KeyHint::shows(const std::string& scene, int level, double seconds, float timeScale) {
    return scene == "Arena" && level == 0 && seconds >= 0 && seconds < kSeconds && timeScale >= 1;
}

bool KeyHint::showsNow(const sc::Engine& engine) {
    int level = sc::PreferenceStore::current().getInt("Level");
    double seconds = engine.realtimeSinceStartup() - engine.sceneLoadedAt();
    return shows(engine.activeSceneName(), level, seconds, engine.timeScale());
}

void KeyHint::frame(sc::Engine& engine, const CanvasMapping& map, ImDrawList* dl, const UiFonts& fonts) {
    if (!showsNow(engine)) return;
    if (!engine.canvasLayout().screenCover().empty()) return;
    // A strip under the HUD's top row, clear of the top banner's slot.
    float top = map.canvasH - sc::CanvasLayout::kTopSlot - 110;
    PixelRect r = map.toWindow({map.canvasW / 2 - 480, top - 40, 960, 40});
    dl->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), IM_COL32(16, 14, 12, 190), 8 * map.scale);
    drawTextBlock(dl, fonts, kText, 22 * map.scale, IM_COL32(255, 236, 190, 255), r);
}

}  // namespace frontend
