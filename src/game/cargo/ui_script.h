#pragma once
// uiscript: the cargo menu (scene "ui"). It runs the chain of panels (main panel,
// level selection, the vehicle panel with two tractors, then play, which opens
// "Gameplay" behind a loading panel, a banner and an interstitial), the settings
// panel's sound switch, the tractors' paint, a web link and quit.
//
// Its start-up sets volume and time scale to 1, opens on the level selection once
// a level-complete panel's next button has been used (levelcomplte::isnextclick),
// makes the level buttons up to "MissionCheck" interactable and restores the
// sound setting; the very first start stores "Sound" 1 and "S1" 1.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/widgets.h"

class uiscript : public sc::Component {
public:
    sc::Handle<sc::Object> mainpanel, levelselection, lodingpanel;
    sc::Handle<sc::Object> SoundOn, SoundOff;
    sc::Handle<sc::Object> LockedButton, VechilePannel, Tractor1, Tractor2;
    sc::Handle<sc::Object> Next, Back;
    sc::Handle<sc::Object> SettingPannel;
    std::vector<sc::Handle<sc::Button>> Levelbtn;
    sc::Handle<sc::AudioSource> click;
    sc::Handle<sc::Material> M1, M2;
    std::vector<sc::AssetRef> T_M1, T_M2;

    void Start() override;

    // --- button actions
    void play();
    void select(int num);
    void NextCar();
    void BackCar();
    void BackVechile();
    void PlayGame();
    void OpenGarage();
    void OpenSeting();
    void BackSeting();
    void BackLevelP();
    void SetSound();
    void SetTexture(int a);
    void UnlockAllLevel();
    void QuitGame();
    void OpenUrl(std::string str);

    sc::Sequence LoadGame();

private:
    void applyStoredSound();
    void showSoundOn(bool on);
};

void registerUiScriptType(sc::TypeRegistry& r);
