// The settings the window's sound follows: the saved keys of the open data
// folder, or the defaults before any is open.
#include "frontend/audio/sound_gains.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace {

class SoundGains : public testing_support::GameFixture {};

TEST_F(SoundGains, TheSavedKeysOrTheDefaultsWithoutAnyOpen) {
    prefs().setFloat(DesktopSettings::kEffectsKey, 0.4f);
    prefs().setInt(DesktopSettings::kGraphicsKey, 0);
    prefs().setInt(DesktopSettings::kFullScreenKey, 1);
    DesktopSettings::Values saved = frontend::desktopSettings();
    EXPECT_FLOAT_EQ(saved.effects, 0.4f);
    EXPECT_TRUE(saved.lowGraphics);
    EXPECT_TRUE(saved.fullScreen);

    sc::PreferenceStore* open = sc::PreferenceStore::currentIfSet();
    ASSERT_NE(open, nullptr);
    sc::PreferenceStore::setCurrent(nullptr);
    DesktopSettings::Values none = frontend::desktopSettings();
    sc::PreferenceStore::setCurrent(open);
    EXPECT_FLOAT_EQ(none.effects, 1) << "full effects volume before a data folder is open";
    EXPECT_FALSE(none.lowGraphics);
    EXPECT_FALSE(none.fullScreen);
}

}  // namespace
