#pragma once
// How loud the sounds are beside the master volume (the engine's listener
// volume, the menu's "Sound"): every clip and loop but the music by the
// player's effects volume. The music loop has its own volume from the music
// player (game/sound/music_player.h).
#include "game/menu/desktop_settings.h"

namespace frontend {

// The stored values, or the defaults where no saved keys are open.
DesktopSettings::Values desktopSettings();

}  // namespace frontend
