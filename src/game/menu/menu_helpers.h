#pragma once
// Small null-safe helpers for the menu's scene references: a reference the scene
// did not set is reported once when the menu starts (see MainMenu::Start), and
// every use of it below is skipped.
#include <string>

#include "engine/core/handle.h"
#include "engine/io/preference_store.h"
#include "engine/scene/object.h"
#include "engine/ui/widgets.h"
#include "game/ads/admob_ads_manager.h"

namespace menu {

inline sc::PreferenceStore& prefs() { return sc::PreferenceStore::current(); }

// The live ad manager, or null: ad calls are skipped while none exists.
inline AdmobAdsManager* ads() { return AdmobAdsManager::instance.get(); }

inline void setActive(const sc::Handle<sc::Object>& o, bool active) {
    if (sc::Object* p = o.get()) p->setActive(active);
}

inline void setChildActive(sc::Object& parent, int child, bool active) {
    if (sc::Object* c = parent.child(child)) c->setActive(active);
}

inline void setInteractable(const sc::Handle<sc::Button>& b, bool interactable) {
    if (sc::Button* p = b.get()) p->interactable = interactable;
}

inline void setText(const sc::Handle<sc::Text>& t, const std::string& text) {
    if (sc::Text* p = t.get()) p->text = text;
}

inline void setSlider(const sc::Handle<sc::Slider>& s, float v) {
    if (sc::Slider* p = s.get()) p->setValue(v);
}

}  // namespace menu
