#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "game/cargo/cargo_menu_fixture.h"
#include "game/cargo/level_triggers.h"
#include "game/cargo/menu_widgets.h"
#include "game/cargo/ui_script.h"
#include "support/game_fixture.h"

namespace {

using cargo_test_support::CargoMenuTest;
using testing_support::GameFixture;

// ---------------------------------------------------------------- the scene

TEST_F(CargoMenuTest, TheMenuSceneSetsEveryReferenceTheMenuUses) {
    uiscript& m = openMenu();
    for (const sc::Handle<sc::Object>* o : {&m.mainpanel, &m.levelselection, &m.lodingpanel, &m.SoundOn, &m.SoundOff,
                                            &m.LockedButton, &m.VechilePannel, &m.Tractor1, &m.Tractor2, &m.Next,
                                            &m.Back, &m.SettingPannel})
        EXPECT_TRUE(*o);
    ASSERT_EQ(m.Levelbtn.size(), 15u);
    for (auto& b : m.Levelbtn) EXPECT_TRUE(b);
    EXPECT_TRUE(m.click);
    ASSERT_TRUE(m.M1 && m.M2);
    EXPECT_GE(m.T_M1.size(), 2u);
    EXPECT_EQ(m.T_M1.size(), m.T_M2.size());
    for (const auto* list : {&m.T_M1, &m.T_M2})
        for (const sc::AssetRef& t : *list)
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(SANDCREST_CONTENT_DIR) / t.path)) << t.path;
    EXPECT_FALSE(m.M1->renderers.empty());
    EXPECT_FALSE(m.M2->renderers.empty());
}

// ---------------------------------------------------------------- start-up

TEST_F(CargoMenuTest, TheFirstStartStoresFullSoundAndShowsItOn) {
    engine().audio().setVolume(0.3f);
    engine().setTimeScale(0.001f);
    uiscript& m = openMenu();
    EXPECT_FLOAT_EQ(engine().audio().volume(), 1.0f);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
    EXPECT_TRUE(prefs().has("Sound"));
    EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 1.0f);
    EXPECT_EQ(prefs().getInt("S1"), 1);
    EXPECT_TRUE(shown(m.SoundOn));
    EXPECT_FALSE(shown(m.SoundOff));
    EXPECT_TRUE(shown(m.mainpanel));
    EXPECT_FALSE(shown(m.levelselection));
}

TEST_F(CargoMenuTest, ALaterStartRestoresTheStoredSound) {
    // The scene shows SoundOn and hides SoundOff; a value other than exactly 0 or 1
    // leaves them so and plays at full volume.
    struct Case {
        const char* name;
        int s1;
        float sound;
        float volume;
        bool soundOn, soundOff;
        float storedAfter;
    } cases[] = {
        {"sound on", 1, 1.0f, 1.0f, true, false, 1.0f},
        {"sound off", 1, 0.0f, 0.0f, false, true, 0.0f},
        {"a fraction from the arena menu", 1, 0.4f, 1.0f, true, false, 0.4f},
        {"just below one", 1, 0.99999f, 1.0f, true, false, 0.99999f},
        {"S1 not 1 counts as a first start", 2, 0.0f, 1.0f, true, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs().setInt("S1", c.s1);
        prefs().setFloat("Sound", c.sound);
        engine().audio().setVolume(0.5f);
        uiscript& m = openMenu();
        EXPECT_FLOAT_EQ(engine().audio().volume(), c.volume);
        EXPECT_EQ(shown(m.SoundOn), c.soundOn);
        EXPECT_EQ(shown(m.SoundOff), c.soundOff);
        EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), c.storedAfter);
    }
}

TEST_F(CargoMenuTest, LevelButtonsUpToMissionCheckBecomeInteractableAndNoneIsLocked) {
    for (int mission : {0, 3, 14, 15, -1}) {
        SCOPED_TRACE(mission);
        prefs().setInt("MissionCheck", mission);
        uiscript& m = openMenu();
        for (int i = 0; i < 15; ++i) EXPECT_EQ(m.Levelbtn[i]->interactable, i <= mission) << "button " << i;
        // The rule only unlocks: a button the scene made interactable stays so.
        m.Levelbtn[14]->interactable = true;
        m.UnlockAllLevel();
        EXPECT_TRUE(m.Levelbtn[14]->interactable);
    }
}

TEST_F(CargoMenuTest, AfterANextPressEveryVisitOpensOnTheLevelSelection) {
    levelcomplte::isnextclick = true;
    for (int visit = 0; visit < 2; ++visit) {
        uiscript& m = openMenu();
        EXPECT_FALSE(shown(m.mainpanel));
        EXPECT_TRUE(shown(m.levelselection));
    }
    EXPECT_TRUE(levelcomplte::isnextclick);  // nothing clears it
}

// ---------------------------------------------------------------- panels and tractors

TEST_F(CargoMenuTest, TheSecondTractorShowsItsLockBelowMissionCheckFourAndPlayStillGoesOn) {
    struct Case {
        int mission;
        bool locked;
    } cases[] = {{0, true}, {3, true}, {4, false}, {15, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        prefs().setInt("MissionCheck", c.mission);
        uiscript& m = openMenu();
        m.play();
        m.select(2);
        m.NextCar();
        EXPECT_EQ(shown(m.LockedButton), c.locked);
        EXPECT_TRUE(shown(m.Tractor2));
        EXPECT_FALSE(shown(m.Tractor1));
        EXPECT_EQ(prefs().getInt("CarNo"), 1);
        EXPECT_FALSE(shown(m.Next));
        EXPECT_TRUE(shown(m.Back));
        m.BackCar();
        EXPECT_FALSE(shown(m.LockedButton));
        EXPECT_TRUE(shown(m.Tractor1));
        EXPECT_EQ(prefs().getInt("CarNo"), 0);
    }
    // The lock is only shown: play is not refused.
    prefs().setInt("MissionCheck", 0);
    uiscript& m = openMenu();
    m.select(0);
    m.NextCar();
    ASSERT_TRUE(shown(m.LockedButton));
    m.PlayGame();
    runSeconds(2.1);
    EXPECT_EQ(engine().activeSceneName(), "Gameplay");
}

TEST_F(CargoMenuTest, SelectStoresThePickedLevelAndResetsTheTractor) {
    uiscript& m = openMenu();
    m.play();
    m.select(9);
    EXPECT_EQ(prefs().getInt("Level"), 9);
    EXPECT_EQ(prefs().getInt("CarNo"), 0);
    EXPECT_FALSE(shown(m.levelselection));
    EXPECT_TRUE(shown(m.VechilePannel));
    EXPECT_TRUE(shown(m.Tractor1));
    EXPECT_TRUE(shown(m.Next));
    EXPECT_FALSE(shown(m.Back));
    EXPECT_FALSE(prefs().has("level_number"));  // the cargo level played is not the pick
    m.BackVechile();
    EXPECT_FALSE(shown(m.VechilePannel));
    EXPECT_FALSE(shown(m.Tractor1));
    EXPECT_FALSE(shown(m.Tractor2));
    EXPECT_TRUE(shown(m.levelselection));
}

TEST_F(CargoMenuTest, OpenGarageKeepsWhicheverTractorAndArrowsWereShown) {
    uiscript& m = openMenu();
    m.select(0);
    m.NextCar();
    m.BackVechile();
    m.BackLevelP();
    ASSERT_TRUE(shown(m.mainpanel));
    m.OpenGarage();
    EXPECT_TRUE(shown(m.VechilePannel));
    EXPECT_FALSE(shown(m.mainpanel));
    EXPECT_EQ(prefs().getInt("CarNo"), 0);  // stored 0 although nothing changed on screen
    EXPECT_FALSE(shown(m.Tractor1));        // BackVechile hid both
    EXPECT_FALSE(shown(m.Tractor2));
    EXPECT_FALSE(shown(m.Next));  // as NextCar left them
    EXPECT_TRUE(shown(m.Back));
}

TEST_F(CargoMenuTest, PlayGameLoadsTheLevelSceneAfterTwoSecondsWithoutAnAdManager) {
    uiscript& m = openMenu();
    std::size_t clicks = engine().audio().played().size();
    m.PlayGame();
    EXPECT_TRUE(shown(m.lodingpanel));
    EXPECT_EQ(engine().audio().played().size(), clicks + 1);
    runSeconds(1.95);
    EXPECT_EQ(engine().activeSceneName(), "ui");
    runSeconds(0.1);
    EXPECT_EQ(engine().activeSceneName(), "Gameplay");
}

// ---------------------------------------------------------------- settings

TEST_F(CargoMenuTest, TheSoundSwitchActsOnlyOnExactlyFullOrSilent) {
    uiscript& m = openMenu();
    m.SetSound();
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.0f);
    EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 0.0f);
    EXPECT_TRUE(shown(m.SoundOff));
    EXPECT_FALSE(shown(m.SoundOn));
    m.SetSound();
    EXPECT_FLOAT_EQ(engine().audio().volume(), 1.0f);
    EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 1.0f);
    EXPECT_TRUE(shown(m.SoundOn));
    engine().audio().setVolume(0.5f);
    m.SetSound();
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.5f);
    EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 1.0f);
    EXPECT_TRUE(shown(m.SoundOn));
}

TEST_F(CargoMenuTest, AFractionalStoredSoundIsTurnedOffByTheNextPress) {
    prefs().setInt("S1", 1);
    prefs().setFloat("Sound", 0.25f);
    uiscript& m = openMenu();
    ASSERT_FLOAT_EQ(engine().audio().volume(), 1.0f);
    m.SetSound();
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.0f);
    EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 0.0f);
    EXPECT_TRUE(shown(m.SoundOff));
}

TEST_F(CargoMenuTest, SetTexturePaintsBothMaterialsAndTheirShapes) {
    uiscript& m = openMenu();
    m.SetTexture(1);
    EXPECT_EQ(m.M1->getTexture("_MainTex"), m.T_M1[1]);
    EXPECT_EQ(m.M2->getTexture("_MainTex"), m.T_M2[1]);
    for (auto& s : m.M1->renderers) EXPECT_EQ(s->texture, m.T_M1[1]);
    for (auto& s : m.M2->renderers) EXPECT_EQ(s->texture, m.T_M2[1]);
    // A texture index the lists do not have changes nothing and is logged.
    sc::Log::clear();
    m.SetTexture(static_cast<int>(m.T_M1.size()));
    m.SetTexture(-1);
    EXPECT_EQ(m.M1->getTexture("_MainTex"), m.T_M1[1]);
    EXPECT_EQ(m.M2->getTexture("_MainTex"), m.T_M2[1]);
    EXPECT_EQ(sc::Log::since(0).size(), 4u);
}

TEST_F(CargoMenuTest, QuitAndUrlGoToTheApplication) {
    uiscript& m = openMenu();
    m.OpenUrl("https://sandcrest.example/more-games");
    ASSERT_FALSE(engine().openedUrls().empty());
    EXPECT_EQ(engine().openedUrls().back(), "https://sandcrest.example/more-games");
    EXPECT_FALSE(engine().quitRequested());
    m.QuitGame();
    EXPECT_TRUE(engine().quitRequested());
}

}  // namespace
