#pragma once
// How loud each sound is beside the master volume (the engine's listener
// volume, the menu's "Sound"): music by the player's music volume, every other
// clip and loop by the effects volume. A clip is music when its asset path lies
// in a "music" folder ("music/theme.ogg", "sounds/music/menu.wav").
#include <string>

#include "game/menu/desktop_settings.h"

namespace frontend {

bool isMusic(const std::string& clip);
float clipGain(const std::string& clip, const DesktopSettings::Values& v);
// The stored values, or the defaults where no saved keys are open.
DesktopSettings::Values desktopSettings();

}  // namespace frontend
