#include "game/arena/pause_game.h"

#include "engine/app/engine.h"
#include "engine/io/preference_store.h"
#include "engine/scene/object.h"
#include "engine/ui/widgets.h"
#include "game/ads/admob_ads_manager.h"
#include "game/state/saved_range.h"
#include "game/state/scenes.h"
#include "platform/vehicle_kit.h"

using namespace sc;

namespace {

PreferenceStore& prefs() { return PreferenceStore::current(); }
AdmobAdsManager* ads() { return AdmobAdsManager::instance.get(); }

void setActive(const Handle<Object>& h, bool on) {
    if (Object* o = h.get()) o->setActive(on);
}

void setInteractable(const Handle<Object>& h, bool on) {
    if (Object* o = h.get())
        if (auto* b = o->getComponent<Button>()) b->interactable = on;
}

void hideBanner() {
    if (AdmobAdsManager* a = ads()) a->HideBottomRightLargeBanner();
}

}  // namespace

void PauseGame::Start() {
    engine().setTimeScale(1);
    switch (prefs().getInt("Control")) {
        case 0: Steer(); break;
        case 1: Tilt(); break;
        case 2: BothWay(); break;
        default: break;  // an unknown scheme changes nothing
    }
}

// The chosen scheme's button is made unclickable and the other two clickable; after Steer, ster is
// off while tillt and Both can be pressed.
void PauseGame::markScheme(const Handle<Object>& chosen) {
    for (const Handle<Object>* b : {&tillt, &ster, &Both}) setInteractable(*b, !(*b == chosen));
}

void PauseGame::Steer() {
    markScheme(ster);
    VehicleKit::instance().setMobileController(MobileController::SteeringWheel);
    prefs().setInt("Control", 0);
}

void PauseGame::Tilt() {
    markScheme(tillt);
    VehicleKit::instance().setMobileController(MobileController::Gyro);
    prefs().setInt("Control", 1);
}

void PauseGame::BothWay() {
    VehicleKit::instance().setMobileController(MobileController::TouchScreen);
    markScheme(Both);
    prefs().setInt("Control", 2);
}

bool PauseGame::pausePanelShown() const {
    const Object* pause = Paused.get();
    return pause && pause->activeSelf();
}

void PauseGame::OpenSettingPannel() {
    if (pausePanelShown()) {
        settingsFromPause = true;
        setActive(Paused, false);
    }
    setActive(SettingPannel, true);
    engine().setTimeScale(0.0001f);
}

void PauseGame::CloseSettingPannel() {
    setActive(SettingPannel, false);
    // Read before the flag is cleared. OpenSettingPannel hid the pause panel, so the flag is the
    // only trace of it; the second test covers a pause begun while the settings were open.
    const bool backToPause = settingsFromPause || pausePanelShown();
    settingsFromPause = false;
    if (backToPause) {
        setActive(Paused, true);
        engine().setTimeScale(0.0001f);  // still paused, and silent as the pause made it
        engine().audio().setVolume(0);
        return;
    }
    engine().setTimeScale(1);
}

void PauseGame::PauesGame() {
    setActive(Paused, true);
    if (AdmobAdsManager* a = ads()) a->ShowBottomRightLargeBanner();
    engine().audio().setVolume(0);
    startSequence(PauseAdCheck(), "PauseAdCheck");
    engine().setTimeScale(0.0001f);
}

Sequence PauseGame::PauseAdCheck() {
    setActive(LoadingAd, true);
    // Real time is needed here: PauesGame sets the scale to 0.0001, at which two seconds of game
    // time would last 20000 seconds.
    co_await WaitForSecondsRealtime{2};
    if (AdmobAdsManager* a = ads()) a->ShowInterstitial();
    setActive(LoadingAd, false);
}

void PauseGame::ResumeGame() {
    // Left true, this would make the next closing of settings opened during play bring the pause
    // panel back.
    settingsFromPause = false;
    setActive(Paused, false);
    hideBanner();
    engine().audio().setVolume(prefs().getFloat("Sound"));
    engine().setTimeScale(1);
}

void PauseGame::RetryGame() {
    hideBanner();
    engine().loadScene(scenes::kArena);
}

void PauseGame::Home() {
    hideBanner();
    engine().loadScene(scenes::kMainMenu);
}

void PauseGame::Next() {
    hideBanner();
    // The button is hidden on the last level; called there anyway, it replays it.
    const int level = saved::index("Level", saved::kArenaLevels, "PauseGame");
    prefs().setInt("Level", level < saved::kArenaLevels - 1 ? level + 1 : level);
    engine().loadScene(scenes::kArena);
}

void PauseGame::OpenUrl(std::string url) { engine().openUrl(url); }

void PauseGame::ChangeCamera() {
    VehicleKit& kit = VehicleKit::instance();
    if (Object* cam = kit.activePlayerCamera()) kit.nextView(*cam);
}
