#pragma once
// The settings a desktop player expects beside the menu's own, each under a
// saved key of its own (the menu's "Sound" stays the master volume, and the
// music's volume is the music player's, "MusicVolume"):
//   "EffectsVolume" float 0..1, default 1: every sound but the music, times the master;
//   "Graphics"      int, 1 full (the default), 0 low: no shadows, fewer particles
//                   and rain streaks, for slow machines;
//   "FullScreen"    int, 0 windowed (the default), 1 full screen.
// A stored value out of range reads as its default. The window reads the keys
// every frame (DesktopSettings::current); the panel's sliders and option
// buttons show them each time it opens and write them, the chosen option not interactable, as the
// menu's own options are.
#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"
#include "engine/ui/widgets.h"

class DesktopSettings : public sc::Component {
public:
    static constexpr const char* kEffectsKey = "EffectsVolume";
    static constexpr const char* kGraphicsKey = "Graphics";
    static constexpr const char* kFullScreenKey = "FullScreen";

    struct Values {
        float effects = 1;
        bool lowGraphics = false, fullScreen = false;
    };
    // The stored values, each in range.
    static Values current();

    sc::Handle<sc::Slider> EffectsSlider;
    sc::Handle<sc::Button> GraphicsLow, GraphicsHigh, FullScreenOn, FullScreenOff;

    // Each time the panel opens: the stored values (F11 may have changed one).
    void OnEnable() override;
    void SetEffectsVolume(float v);
    void Graphics_Low();
    void Graphics_High();
    void FullScreen_On();
    void FullScreen_Off();

private:
    void showChoices(const Values& v);
};

void registerDesktopSettingsTypes(sc::TypeRegistry& r);
