// The garage of the main menu: browsing the five vehicles, buying them with
// coins, and the garage's way in from and out to the settings panel.
#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "game/menu/main_menu.h"
#include "game/menu/menu_helpers.h"
#include "game/state/saved_range.h"
#include "game/state/vehicles.h"

using namespace sc;
using namespace menu;

namespace {

struct VehicleStats {
    int speed, acceleration, power;
};
// Display values only, by vehicle index.
constexpr std::array<VehicleStats, 5> kStats{{{28, 35, 20}, {45, 32, 40}, {40, 50, 55}, {45, 55, 60}, {60, 55, 75}}};

}  // namespace

Handle<Object> MainMenu::model(int k) const {
    const Handle<Object>* models[] = {&Vehicle1, &Vehicle2, &Vehicle3, &Vehicle4, &Vehicle5};
    return k >= 0 && k <= 4 ? *models[k] : Handle<Object>{};
}

Handle<Object> MainMenu::buyButton(int k) const {
    const Handle<Object>* buttons[] = {&Buy2, &Buy3, &Buy4, &Buy5};
    return k >= 1 && k <= 4 ? *buttons[k - 1] : Handle<Object>{};
}

int MainMenu::price(int k) const {
    const int prices[] = {0, Vehicle2_Price, Vehicle3_Price, Vehicle4_Price, Vehicle5_Price};
    return k >= 0 && k <= 4 ? prices[k] : 0;
}

bool MainMenu::owned(int k) const { return vehicles::owned(k); }

void MainMenu::showVehicleStats(int k) {
    const VehicleStats& s = kStats[static_cast<std::size_t>(k)];
    setText(SpeedText, std::to_string(s.speed));
    setText(AccelerationText, std::to_string(s.acceleration));
    setText(PowerText, std::to_string(s.power));
    setSlider(SpeedSlider, static_cast<float>(s.speed));
    setSlider(AccelerationSlider, static_cast<float>(s.acceleration));
    setSlider(PowerSlider, static_cast<float>(s.power));
}

void MainMenu::showOwned(int ownBuy, int otherBuy) {
    setActive(buyButton(ownBuy), false);
    setActive(buyButton(otherBuy), false);
    setInteractable(PlayButton, true);
    setText(PriceText, "0");
}

void MainMenu::showUnowned(int k, int otherBuy) {
    setActive(buyButton(otherBuy), false);
    setActive(buyButton(k), true);
    setInteractable(PlayButton, false);
    setText(PriceText, std::to_string(price(k)));
}

void MainMenu::applyGarageStep(const GarageStep& step) {
    setActive(model(step.hideModel), false);
    setActive(model(step.showModel), true);
    showVehicleStats(step.vehicle);
    prefs().setInt("Vehicle", step.vehicle);
    if (owned(step.vehicle)) showOwned(step.ownBuy, step.otherBuy);
    else showUnowned(step.vehicle, step.otherBuy);
    if (step.extraClick) Play_Sound();
}

// Forward steps, by the vehicle arrived at: {vehicle, model hidden, model shown,
// its buy button, the other buy button hidden, extra click}.
void MainMenu::NextVehicle() {
    static constexpr GarageStep kSteps[] = {
        {1, 0, 1, 1, 2, false}, {2, 1, 2, 2, 1, true}, {3, 2, 3, 3, 2, true}, {4, 3, 4, 4, 3, true}};
    if (R_Num <= 3) {
        ++R_Num;
        Play_Sound();
    }
    if (R_Num >= 1 && R_Num <= 4) applyGarageStep(kSteps[R_Num - 1]);
}

// Backward steps, by the vehicle arrived at; the other buy button is the one of
// the vehicle just left. The first vehicle has no buy button and is always
// owned: arriving there hides the first two buy buttons.
void MainMenu::BackVehicle() {
    static constexpr GarageStep kSteps[] = {
        {0, 1, 0, 1, 2, false}, {1, 2, 1, 1, 2, true}, {2, 3, 2, 2, 3, true}, {3, 4, 3, 3, 4, true}};
    if (R_Num <= 0) return;
    --R_Num;
    Play_Sound();
    if (R_Num >= 0 && R_Num <= 3) applyGarageStep(kSteps[R_Num]);
}

void MainMenu::Buy_Vehicle(int a) {
    const char* key = vehicles::ownershipKey(a);
    if (key) {
        PreferenceStore& p = prefs();
        const int cost = price(a);
        if (saved::amount("TotalCoins", "MainMenu") >= cost) {
            p.setInt("TotalCoins", saturatingAdd(saved::amount("TotalCoins", "MainMenu"), -static_cast<long long>(cost)));
            p.setInt(key, 1);
            setActive(buyButton(a), false);
            setInteractable(PlayButton, true);
            p.setInt("Vehicle", a);
            Update_CoinText();
        }
    }
    Play_Sound();
}

// Every way into the garage shows the stored vehicle as browsing to it would:
// its model alone, its statistics and bars, its price, its buy button exactly
// when it is not owned and the play button exactly when it is; R_Num follows.
// A stored index outside 0 to 4 shows, and stores, vehicle 0.
void MainMenu::showStoredVehicle() {
    const int k = saved::index("Vehicle", vehicles::kCount, "MainMenu");
    if (prefs().getInt("Vehicle") != k) prefs().setInt("Vehicle", k);
    R_Num = k;
    for (int j = 0; j < vehicles::kCount; ++j) setActive(model(j), j == k);
    showVehicleStats(k);
    for (int j = 1; j < vehicles::kCount; ++j) setActive(buyButton(j), false);
    if (owned(k)) showOwned(k, k);
    else showUnowned(k, k);
}

void MainMenu::Open_GaragePannel() {
    setActive(Garage_Pannel, true);
    setActive(Setting_Pannel, false);
    showStoredVehicle();
    Play_Sound();
}

void MainMenu::Close_GaragePannel() {
    setActive(Garage_Pannel, false);
    for (int k = 0; k <= 4; ++k) setActive(model(k), false);
    setActive(Setting_Pannel, true);
    Play_Sound();
}
