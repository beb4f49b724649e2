// The desktop settings' saved keys: defaults, damaged values, and the panel
// writing them with the chosen option marked, on the real menu scene.
#include "game/menu/desktop_settings.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/app/engine.h"
#include "engine/io/preference_store.h"
#include "engine/scene/object.h"
#include "support/game_fixture.h"

namespace {

class DesktopSettingsTest : public testing_support::GameFixture {
protected:
    sc::PreferenceStore& prefs() { return sc::PreferenceStore::current(); }
};

TEST_F(DesktopSettingsTest, NothingStoredIsFullDetailWindowedAtFullVolumes) {
    DesktopSettings::Values v = DesktopSettings::current();
    EXPECT_FLOAT_EQ(v.effects, 1);
    EXPECT_FALSE(v.lowGraphics);
    EXPECT_FALSE(v.fullScreen);
}

TEST_F(DesktopSettingsTest, AStoredValueOutOfRangeReadsAsItsDefault) {
    struct Case {
        float effects;
        int graphics, fullScreen;
        float wantEffects;
        bool wantLow, wantFull;
    };
    const Case cases[] = {
        {0.25f, 0, 1, 0.25f, true, true},
        {0, 1, 0, 0, false, false},  // silent effects are a choice
        {1.5f, 2, 7, 1, false, false},
        {-0.1f, -1, -1, 1, false, false},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, true, false},
    };
    for (const Case& c : cases) {
        prefs().setFloat(DesktopSettings::kEffectsKey, c.effects);
        prefs().setInt(DesktopSettings::kGraphicsKey, c.graphics);
        prefs().setInt(DesktopSettings::kFullScreenKey, c.fullScreen);
        DesktopSettings::Values v = DesktopSettings::current();
        EXPECT_FLOAT_EQ(v.effects, c.wantEffects) << c.effects;
        EXPECT_EQ(v.lowGraphics, c.wantLow) << c.graphics;
        EXPECT_EQ(v.fullScreen, c.wantFull) << c.fullScreen;
    }
}

TEST_F(DesktopSettingsTest, ThePanelWritesItsKeysAndMarksTheChoice) {
    prefs().setInt(DesktopSettings::kGraphicsKey, 0);
    prefs().setFloat(DesktopSettings::kEffectsKey, 0.4f);
    ASSERT_TRUE(engine().loadBuildList());
    engine().loadScene(1);
    runFrames(2);
    sc::Object* o = find("Desktop");
    ASSERT_NE(o, nullptr);
    auto* d = o->getComponent<DesktopSettings>();
    ASSERT_NE(d, nullptr);
    find("SettingPanel")->setActive(true);  // as the settings button opens it
    runFrames(1);
    ASSERT_TRUE(d->GraphicsLow && d->GraphicsHigh && d->EffectsSlider && d->FullScreenOn);
    EXPECT_FLOAT_EQ(d->EffectsSlider->value(), 0.4f) << "the slider shows the stored volume";
    EXPECT_FALSE(d->GraphicsLow->interactable) << "the stored choice is marked";
    EXPECT_TRUE(d->GraphicsHigh->interactable);
    EXPECT_FALSE(d->FullScreenOff->interactable);
    d->Graphics_High();
    d->FullScreen_On();
    d->SetEffectsVolume(2);  // out of range: kept to 1
    EXPECT_EQ(prefs().getInt(DesktopSettings::kGraphicsKey), 1);
    EXPECT_EQ(prefs().getInt(DesktopSettings::kFullScreenKey), 1);
    EXPECT_FLOAT_EQ(prefs().getFloat(DesktopSettings::kEffectsKey), 1);
    EXPECT_TRUE(d->GraphicsLow->interactable);
    EXPECT_FALSE(d->GraphicsHigh->interactable);
    EXPECT_FALSE(d->FullScreenOn->interactable);
    EXPECT_TRUE(d->FullScreenOff->interactable);
    // Closed, changed from elsewhere (F11), opened again: it shows the change.
    find("SettingPanel")->setActive(false);
    prefs().setInt(DesktopSettings::kFullScreenKey, 0);
    find("SettingPanel")->setActive(true);
    EXPECT_TRUE(d->FullScreenOn->interactable);
    EXPECT_FALSE(d->FullScreenOff->interactable);
}

}  // namespace
