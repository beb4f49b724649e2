#include "frontend/audio/sound_gains.h"

#include "engine/io/preference_store.h"

namespace frontend {

bool isMusic(const std::string& clip) { return clip.rfind("music/", 0) == 0 || clip.find("/music/") != std::string::npos; }

float clipGain(const std::string& clip, const DesktopSettings::Values& v) { return isMusic(clip) ? v.music : v.effects; }

DesktopSettings::Values desktopSettings() {
    if (!sc::PreferenceStore::currentIfSet()) return {};
    return DesktopSettings::current();
}

}  // namespace frontend
