/*
 * Runs the cargo menu by switching panels on and off from button handlers and writing the player's
 * choices to preferences. Start brings volume, time scale, level buttons and sound indicators into
 * a known state before any button is used. From there the path leads through play, select and the
 * vehicle buttons to PlayGame, whose sequence loads the level scene. The vehicle on view and the
 * stored "CarNo" are changed together, so each handler that swaps tractors must do both.
 */
#include "game/cargo/ui_script.h"

#include "engine/core/log.h"
#include "game/cargo/cargo_common.h"
#include "game/cargo/level_triggers.h"
#include "game/state/scenes.h"

using namespace sc;
using namespace cargo;

// ---------------------------------------------------------------- start-up

void uiscript::Start() {
    // A level may have left the sound at 0 and time almost stopped. This must come before
    // applyStoredSound, which may turn the volume down to 0 again.
    setVolume(1);
    setTimeScale(1);
    if (levelcomplte::isnextclick) {
        setActive(mainpanel, false);
        setActive(levelselection, true);
    }
    UnlockAllLevel();
    applyStoredSound();
}

void uiscript::applyStoredSound() {
    // "S1" marks that a sound setting has been stored. With any other value this counts as a first
    // start, and the default is written below.
    if (prefs().getInt("S1") == 1) {
        float sound = prefs().getFloat("Sound");
        // Exact comparison works here because SetSound and the first start store exactly 1.0f or
        // 0.0f. A stored 0.4 matches neither branch and leaves the volume at the 1 that Start has
        // set.
        if (sound == 1.0f) {
            setVolume(1);
            showSoundOn(true);
        } else if (sound == 0.0f) {
            setVolume(0);
            showSoundOn(false);
        }
        // Any other value (the arena menu's slider stores fractions): full volume,
        // the indicators as the scene made them.
        return;
    }
    setVolume(1);
    prefs().setFloat("Sound", 1.0f);
    prefs().setInt("S1", 1);
    showSoundOn(true);
}

void uiscript::showSoundOn(bool on) {
    setActive(SoundOn, on);
    setActive(SoundOff, !on);
}

// ---------------------------------------------------------------- panels

void uiscript::play() {
    setActive(mainpanel, false);
    setActive(levelselection, true);
    playClick(click);
}

void uiscript::select(int num) {
    prefs().setInt("Level", num);
    setActive(levelselection, false);
    // 0 goes with Tractor1, shown below, so a "CarNo" of 1 left from an earlier visit cannot
    // disagree with the tractor on view.
    prefs().setInt("CarNo", 0);
    setActive(VechilePannel, true);
    setActive(Tractor1, true);
    setActive(Next, true);
    setActive(Back, false);
    playClick(click);
}

void uiscript::NextCar() {
    // The lock shows while "MissionCheck" is below 4: at 3 it is visible, at 4 it is gone.
    setActive(LockedButton, prefs().getInt("MissionCheck") < 4);
    setActive(Tractor2, true);
    setActive(Tractor1, false);
    prefs().setInt("CarNo", 1);
    setActive(Next, false);
    setActive(Back, true);
}

void uiscript::BackCar() {
    setActive(LockedButton, false);
    setActive(Tractor2, false);
    setActive(Tractor1, true);
    prefs().setInt("CarNo", 0);
    setActive(Next, true);
    setActive(Back, false);
}

void uiscript::BackVechile() {
    // Either tractor may be on view when the player goes back, so both are switched off with the
    // panel.
    setActive(VechilePannel, false);
    setActive(Tractor1, false);
    setActive(Tractor2, false);
    setActive(levelselection, true);
}

void uiscript::PlayGame() {
    setActive(lodingpanel, true);
    playClick(click);
    startSequence(LoadGame(), "LoadGame");
}

Sequence uiscript::LoadGame() {
    // The banner stays up for the two seconds of waiting, with the interstitial asked for halfway,
    // and is hidden before the scene changes. ads() is called afresh after each wait instead of
    // keeping a pointer across it, and null just skips the advert.
    if (AdmobAdsManager* a = ads()) a->ShowBottomLeftLargeBanner();
    co_await WaitForSeconds{1};
    if (AdmobAdsManager* a = ads()) a->ShowInterstitial();
    co_await WaitForSeconds{1};
    if (AdmobAdsManager* a = ads()) a->HideBottomLeftLargeBanner();
    engine().loadScene(std::string(scenes::kCargoLevel));
}

void uiscript::OpenGarage() {
    prefs().setInt("CarNo", 0);
    setActive(VechilePannel, true);
    setActive(mainpanel, false);
}

void uiscript::OpenSeting() {
    setActive(SettingPannel, true);
    setActive(mainpanel, false);
}

void uiscript::BackSeting() {
    setActive(SettingPannel, false);
    setActive(mainpanel, true);
}

void uiscript::BackLevelP() {
    setActive(levelselection, false);
    setActive(mainpanel, true);
}

// ---------------------------------------------------------------- settings

void uiscript::SetSound() {
    // The switch goes by the volume in force, not by the stored value. With 0.4 stored, Start has
    // set the volume to 1, so the first press mutes and replaces 0.4 with 0. A volume between 0
    // and 1 changes nothing.
    float volume = engine().audio().volume();
    if (volume == 1.0f) {
        setVolume(0);
        setActive(SoundOff, true);
        setActive(SoundOn, false);
        prefs().setFloat("Sound", 0.0f);
    } else if (volume == 0.0f) {
        setVolume(1);
        setActive(SoundOff, false);
        setActive(SoundOn, true);
        prefs().setFloat("Sound", 1.0f);
    }
}

void uiscript::SetTexture(int a) {
    auto paint = [a](const Handle<Material>& m, const std::vector<AssetRef>& textures, const char* name) {
        // Each list is checked on its own, so an index that only T_M1 has still paints M1 and logs
        // a warning for T_M2. Negative values must be caught before the cast to size_t, which
        // would turn them into huge indices.
        if (a < 0 || a >= static_cast<int>(textures.size())) {
            Log::warning(std::string("uiscript.SetTexture: ") + name + " has no texture " + std::to_string(a));
            return;
        }
        if (Material* mat = m.get()) mat->setTexture(Material::kMainTex, textures[static_cast<std::size_t>(a)]);
    };
    paint(M1, T_M1, "T_M1");
    paint(M2, T_M2, "T_M2");
}

void uiscript::UnlockAllLevel() {
    int unlocked = prefs().getInt("MissionCheck");
    for (int i = 0; i < static_cast<int>(Levelbtn.size()); ++i) {
        // "MissionCheck" is the highest open index, not a count: 0 opens the first button and 3
        // opens the first four. Buttons are only ever switched on here, never off.
        if (i > unlocked) continue;  // left as the scene made it
        if (Button* b = Levelbtn[static_cast<std::size_t>(i)].get()) b->interactable = true;
    }
}

void uiscript::QuitGame() { engine().quit(); }

void uiscript::OpenUrl(std::string str) { engine().openUrl(str); }

void registerUiScriptType(TypeRegistry& r) {
    // LoadGame is not among the handlers: a button reaches it through PlayGame, which shows the
    // loading panel first.
    r.add<uiscript>("uiscript")
        .field("mainpanel", &uiscript::mainpanel)
        .field("levelselection", &uiscript::levelselection)
        .field("lodingpanel", &uiscript::lodingpanel)
        .field("SoundOn", &uiscript::SoundOn)
        .field("SoundOff", &uiscript::SoundOff)
        .field("LockedButton", &uiscript::LockedButton)
        .field("VechilePannel", &uiscript::VechilePannel)
        .field("Tractor1", &uiscript::Tractor1)
        .field("Tractor2", &uiscript::Tractor2)
        .field("Next", &uiscript::Next)
        .field("Back", &uiscript::Back)
        .field("SettingPannel", &uiscript::SettingPannel)
        .field("Levelbtn", &uiscript::Levelbtn)
        .field("click", &uiscript::click)
        .field("M1", &uiscript::M1)
        .field("M2", &uiscript::M2)
        .field("T_M1", &uiscript::T_M1)
        .field("T_M2", &uiscript::T_M2)
        .handler("play", &uiscript::play)
        .handler("select", &uiscript::select)
        .handler("NextCar", &uiscript::NextCar)
        .handler("BackCar", &uiscript::BackCar)
        .handler("BackVechile", &uiscript::BackVechile)
        .handler("PlayGame", &uiscript::PlayGame)
        .handler("OpenGarage", &uiscript::OpenGarage)
        .handler("OpenSeting", &uiscript::OpenSeting)
        .handler("BackSeting", &uiscript::BackSeting)
        .handler("BackLevelP", &uiscript::BackLevelP)
        .handler("SetSound", &uiscript::SetSound)
        .handler("SetTexture", &uiscript::SetTexture)
        .handler("UnlockAllLevel", &uiscript::UnlockAllLevel)
        .handler("QuitGame", &uiscript::QuitGame)
        .handler("OpenUrl", &uiscript::OpenUrl);
}
