#include "game/menu/desktop_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/io/preference_store.h"
#include "game/menu/menu_helpers.h"

using namespace sc;

namespace {

float volumeKey(const char* key) {
    PreferenceStore& p = PreferenceStore::current();
    if (!p.has(key)) return 1;
    float v = p.getFloat(key, 1);
    return std::isfinite(v) && v >= 0 && v <= 1 ? v : 1;
}

bool flagKey(const char* key, bool fallback) {
    PreferenceStore& p = PreferenceStore::current();
    if (!p.has(key)) return fallback;
    int v = p.getInt(key, fallback ? 1 : 0);
    return v == 0 || v == 1 ? v == 1 : fallback;
}

float clamped(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

}  // namespace

DesktopSettings::Values DesktopSettings::current() {
    return {volumeKey(kEffectsKey), !flagKey(kGraphicsKey, true), flagKey(kFullScreenKey, false)};
}

void DesktopSettings::OnEnable() {
    Values v = current();
    if (Slider* s = EffectsSlider.get()) s->setValueWithoutNotify(v.effects);
    showChoices(v);
}

void DesktopSettings::showChoices(const Values& v) {
    menu::setInteractable(GraphicsLow, !v.lowGraphics);
    menu::setInteractable(GraphicsHigh, v.lowGraphics);
    menu::setInteractable(FullScreenOn, !v.fullScreen);
    menu::setInteractable(FullScreenOff, v.fullScreen);
}

void DesktopSettings::SetEffectsVolume(float v) { menu::prefs().setFloat(kEffectsKey, clamped(v)); }

void DesktopSettings::Graphics_Low() {
    menu::prefs().setInt(kGraphicsKey, 0);
    showChoices(current());
}

void DesktopSettings::Graphics_High() {
    menu::prefs().setInt(kGraphicsKey, 1);
    showChoices(current());
}

void DesktopSettings::FullScreen_On() {
    menu::prefs().setInt(kFullScreenKey, 1);
    showChoices(current());
}

void DesktopSettings::FullScreen_Off() {
    menu::prefs().setInt(kFullScreenKey, 0);
    showChoices(current());
}

void registerDesktopSettingsTypes(TypeRegistry& r) {
    r.add<DesktopSettings>("DesktopSettings")
        .field("EffectsSlider", &DesktopSettings::EffectsSlider)
        .field("GraphicsLow", &DesktopSettings::GraphicsLow)
        .field("GraphicsHigh", &DesktopSettings::GraphicsHigh)
        .field("FullScreenOn", &DesktopSettings::FullScreenOn)
        .field("FullScreenOff", &DesktopSettings::FullScreenOff)
        .handler("SetEffectsVolume", &DesktopSettings::SetEffectsVolume)
        .handler("Graphics_Low", &DesktopSettings::Graphics_Low)
        .handler("Graphics_High", &DesktopSettings::Graphics_High)
        .handler("FullScreen_On", &DesktopSettings::FullScreen_On)
        .handler("FullScreen_Off", &DesktopSettings::FullScreen_Off);
}
