#pragma once
// MusicPlayer: the music of a scene, on one object of it (the menu's canvas, the
// level's player). It holds what plays and how loud, every frame; the front-end
// only mixes it (looped, paused where it stands while `paused`).
//
// - What plays (`playing`): `clip`; or, when `levelClips` is set, the one the
//   level picks in turn: levelClips[value of the saved key `levelKey` % count].
// - How loud (`volume`, 0..1): the music volume setting (saved key
//   "MusicVolume"; never written: 1), times `duck` while a full-screen ad is on
//   screen (`ducked`).
// - `paused` while the game is: the listener paused, the app in the background
//   (but for a full-screen ad, which takes the app to the background: the music
//   goes on under it, ducked), or the time scale below kPausedScale (the pause,
//   settings and result panels). No frame runs in the background, so the state
//   is also refreshed as the app goes there and comes back.
// - `audible`: what reaches the speakers, `volume` times the global volume,
//   0 while paused. The global volume is the listener's: the front-end applies it.
// - A menu's music slider (`volumeSlider`, 0..1) shows the setting when the
//   scene starts and sets it through `SetMusicVolume`.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"
#include "engine/ui/widgets.h"

class MusicPlayer : public sc::Component {
public:
    static constexpr const char* kVolumeKey = "MusicVolume";
    static constexpr float kPausedScale = 0.01f;

    sc::AssetRef clip;
    std::vector<sc::AssetRef> levelClips;
    std::string levelKey = "Level";
    float duck = 0.3f;  // the share of the volume left under a full-screen ad
    sc::Handle<sc::Slider> volumeSlider;  // optional

    // What plays now, refreshed every frame.
    sc::AssetRef playing;
    float volume = 0;
    bool ducked = false;
    bool paused = false;
    float audible = 0;

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    // Stores the music volume setting (clamped to 0..1; not a number: left as it was).
    void SetMusicVolume(float v);

    // The saved music volume, 0..1: 1 when never written, a bad value (not a number) read as 1.
    static float volumeSetting();

private:
    void refresh();
};

// Whether an ad of either network covers the screen now (an interstitial,
// rewarded, rewarded interstitial or app-open ad; not a banner).
bool fullScreenAdOnScreen();

void registerMusicTypes(sc::TypeRegistry& r);
