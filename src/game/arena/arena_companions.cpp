#include "game/arena/arena_companions.h"

#include <cctype>
#include <string>
#include <string_view>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/io/preference_store.h"
#include "engine/scene/object.h"
#include "game/arena/arena_game_play.h"
#include "game/state/saved_range.h"
#include "game/state/vehicles.h"

using namespace sc;

void CarActive::Awake() {
    for (auto& car : Car)
        if (Object* o = car.get()) o->setActive(false);
    int chosen = saved::index("Vehicle", vehicles::kCount, "CarActive");
    if (chosen >= static_cast<int>(Car.size())) {
        Log::error("CarActive: no vehicle " + std::to_string(chosen) + " in the scene; the first one is shown");
        chosen = 0;
    } else if (!vehicles::owned(chosen)) {
        Log::warning("CarActive: vehicle " + std::to_string(chosen) + " is not bought; the first one is shown");
        chosen = 0;
    }
    if (chosen < static_cast<int>(Car.size()))
        if (Object* o = Car[static_cast<std::size_t>(chosen)].get()) o->setActive(true);
}

namespace {

// "Barrel3" -> "a barrel": the object's name without its number, as a player says it.
std::string whatWasHit(std::string name) {
    while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '_')) name.pop_back();
    // Covers names made only of digits and underscores, and keeps front() below off an empty
    // string.
    if (name.empty()) return "an obstacle";
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Inner underscores stay: "Oil_Drum_2" is cut to "Oil_Drum" and comes out as "an oil_drum".
    bool vowel = std::string_view("aeiou").find(name.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + name;
}

}  // namespace

void ArenaLevelFail::OnCollisionEnter(Object& other) {
    if (other.tag != "Cargo" && other.tag != "droping") return;
    Log::info(other.name);
    if (!flag) return;
    // Cleared before the controller is called, and spent even if there is no current controller.
    flag = false;
    if (ArenaGamePlay* level = ArenaGamePlay::ins.get()) {
        level->failBecause("You hit " + whatWasHit(gameObject().name));
        level->OnGameOver();
    }
}

void RainFall::OnEnable() { engine().render().rain = true; }

void RainFall::OnDisable() {
    if (Engine::exists()) engine().render().rain = false;
}
