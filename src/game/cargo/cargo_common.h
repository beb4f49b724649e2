#pragma once
// Small null-safe helpers shared by the cargo flow's components. A reference the
// scene did not set makes the step that needs it do nothing; the ad calls are
// skipped while no ad manager lives.
#include <string>

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/core/handle.h"
#include "engine/io/preference_store.h"
#include "engine/scene/object.h"
#include "engine/ui/widgets.h"
#include "game/ads/admob_ads_manager.h"

namespace cargo {

inline sc::PreferenceStore& prefs() { return sc::PreferenceStore::current(); }

// The live ad manager, or null.
inline AdmobAdsManager* ads() { return AdmobAdsManager::instance.get(); }

inline void setActive(const sc::Handle<sc::Object>& o, bool active) {
    if (sc::Object* p = o.get()) p->setActive(active);
}

inline void playClick(const sc::Handle<sc::AudioSource>& s) {
    if (sc::AudioSource* a = s.get()) a->Play();
}

// The fail panel's line saying why the level was lost ("Box/Reason" in the panel).
inline void sayWhyFailed(const sc::Handle<sc::Object>& failPanel, const std::string& why) {
    sc::Object* panel = failPanel.get();
    sc::Object* line = panel ? panel->findChild("Box/Reason") : nullptr;
    if (auto* t = line ? line->getComponent<sc::Text>() : nullptr) t->text = why;
}

inline void setVolume(float v) { sc::engine().audio().setVolume(v); }
inline void setTimeScale(float s) { sc::engine().setTimeScale(s); }

// The saved cargo level index and its advance on a win: +1 while it is 13 or
// less, so the last level (14) is replayed.
inline constexpr const char* kLevelNumber = "level_number";
inline constexpr int kLastLevel = 14;
inline void advanceLevelNumber() {
    int n = prefs().getInt(kLevelNumber);
    if (n <= kLastLevel - 1) prefs().setInt(kLevelNumber, n + 1);
}

}  // namespace cargo
