#include "game/menu/menu_feedback.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/widgets.h"
#include "game/menu/main_menu.h"
#include "game/menu/menu_helpers.h"
#include "game/state/vehicles.h"

using namespace sc;

namespace {

void writeText(Component& c, const std::string& line) {
    if (auto* t = c.gameObject().getComponent<Text>(); t && t->text != line) t->text = line;
}

}  // namespace

std::string SoundStateText::describe(float volume) {
    if (!(volume > 0)) return "Off";
    int percent = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100));
    return "On, " + std::to_string(std::max(percent, 1)) + " %";
}

void SoundStateText::Update() { writeText(*this, describe(engine().audio().volume())); }

const char* GarageStatus::vehicleName(int k) {
    static constexpr std::array<const char*, vehicles::kCount> kNames = {"Sand Hopper", "Dune Runner", "Ridge Rover",
                                                                         "Crest Crawler", "Sun Chaser"};
    return k >= 0 && k < vehicles::kCount ? kNames[static_cast<std::size_t>(k)] : "";
}

std::string GarageStatus::describe(int k, bool owned, int price, int coins) {
    std::string name = vehicleName(k);
    if (name.empty()) return {};
    if (owned) return name + ": owned, ready to drive";
    if (coins >= price) return name + ": buy it for " + std::to_string(price) + " coins";
    return name + ": " + std::to_string(price - coins) + " more coins needed";
}

void GarageStatus::Update() {
    MainMenu* menu = MainMenu::ins.get();
    if (!menu) return;
    int k = menu::prefs().getInt("Vehicle");
    const int prices[] = {0, menu->Vehicle2_Price, menu->Vehicle3_Price, menu->Vehicle4_Price, menu->Vehicle5_Price};
    int price = k >= 0 && k < vehicles::kCount ? prices[k] : 0;
    writeText(*this, describe(k, vehicles::owned(k), price, menu::prefs().getInt("TotalCoins")));
}

void registerMenuFeedbackTypes(TypeRegistry& r) {
    r.add<SoundStateText>("SoundStateText");
    r.add<GarageStatus>("GarageStatus");
}
