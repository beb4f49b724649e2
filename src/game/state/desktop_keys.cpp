#include "game/state/desktop_keys.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/scene/object.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/widgets.h"

namespace game {

namespace {

// Buttons that leave the panel they are on, in every menu and level.
constexpr std::array<std::string_view, 12> kBackButtons = {
    "ExitNo",      "ProfileClose", "SettingBack", "GarageBack",        "LevelBack",    "ModeBack",
    "LevelsBack",  "BackVechileButton", "SettingsBack", "CloseSettings", "PauseResume", "ResumeButton",
};
constexpr std::array<std::string_view, 2> kResumeButtons = {"ResumeButton", "PauseResume"};
constexpr std::array<std::string_view, 1> kPauseButtons = {"PauseButton"};
constexpr std::array<std::string_view, 1> kExitButtons = {"MainExit"};

// Presses the topmost button in reach whose name is one of `names`.
template <std::size_t N>
std::string pressTopmost(const sc::World& world, const std::array<std::string_view, N>& names) {
    // A full-screen ad or the consent form keeps every key from the game under it.
    if (!world.service<sc::CanvasLayout>().screenCover().empty()) return {};
    std::vector<sc::CanvasItem> items = sc::collectCanvas(world);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        sc::Object& o = *it->object;
        if (std::find(names.begin(), names.end(), o.name) == names.end()) continue;
        auto* b = o.getComponent<sc::Button>();
        if (!b || !b->clickable() || !sc::reachable(items, o)) continue;
        std::string name = o.name;
        b->click();
        return name;
    }
    return {};
}

}  // namespace

std::string pauseKey(const sc::World& world) {
    if (std::string r = pressTopmost(world, kResumeButtons); !r.empty()) return r;
    return pressTopmost(world, kPauseButtons);
}

std::string backKey(const sc::World& world) {
    // Back names include the resume buttons, so on the pause panel this resumes before any pause
    // button is tried.
    if (std::string r = pressTopmost(world, kBackButtons); !r.empty()) return r;
    if (std::string r = pressTopmost(world, kPauseButtons); !r.empty()) return r;
    return pressTopmost(world, kExitButtons);
}

}  // namespace game
