#pragma once
// PauseGame: the arena level's panel controller. At start it applies the stored
// control scheme ("Control" 0 steering wheel, 1 tilt, 2 on-screen buttons) to the
// vehicle kit; its handlers change the scheme and the camera view, pause (the
// medium banner at once, an interstitial 2 s of real time later behind the
// LoadingAd overlay, the game nearly stopped) and resume, open and close the
// in-level settings, and retry, go home or go to the next level.
//
// The settings (Controls) can be opened while playing or from the pause panel.
// Opened from the pause panel, they take its place, and closing them returns to
// it with the level still paused (time scale 0.0001, sound as paused); opened
// while playing, closing them resumes at full speed.
#include <string>

#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/sequence/sequence.h"

class PauseGame : public sc::Component {
public:
    sc::Handle<sc::Object> Paused;
    sc::Handle<sc::Object> LoadingAd;
    sc::Handle<sc::Object> tillt;
    sc::Handle<sc::Object> ster;
    sc::Handle<sc::Object> Both;
    sc::Handle<sc::Object> SettingPannel;

    void Start() override;

    void Steer();
    void Tilt();
    void BothWay();
    void OpenSettingPannel();
    void CloseSettingPannel();
    void PauesGame();
    void ResumeGame();
    void RetryGame();
    void Home();
    void Next();
    void OpenUrl(std::string url);
    void ChangeCamera();

    sc::Sequence PauseAdCheck();

private:
    void markScheme(const sc::Handle<sc::Object>& chosen);
    bool pausePanelShown() const;

    bool settingsFromPause = false;  // the open settings panel was opened from the pause panel
};
