#include "frontend/audio/sound_gains.h"

#include "engine/io/preference_store.h"

namespace frontend {

DesktopSettings::Values desktopSettings() {
    if (!sc::PreferenceStore::currentIfSet()) return {};
    return DesktopSettings::current();
}

}  // namespace frontend
