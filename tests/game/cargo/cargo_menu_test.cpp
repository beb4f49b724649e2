/*
 * Drives the cargo menu by calling its script's methods directly, in the order a player would
 * press the buttons, and then looks at panels, stored preferences, audio and the active scene. The
 * later tests cover small components, mostly in scenes written as JSON text. The menu reads
 * preferences and static flags while it starts, so a test stores those first and calls openMenu
 * afterwards. Each call to openMenu loads the scene again, so only the reference from the latest
 * call should be used.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "game/cargo/level_triggers.h"
#include "game/cargo/menu_widgets.h"
#include "game/cargo/ui_script.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;

class CargoMenuTest : public GameFixture {
protected:
    // Loads the real cargo menu ("ui") and runs its start-up.
    uiscript& openMenu() {
        // Tests call openMenu in loops, so the build list is read only when it is still empty. The
        // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
        if (engine().buildList().empty()) {
            EXPECT_TRUE(engine().loadBuildList());
        }
        engine().loadScene(std::string("ui"));
        runFrames(2);
        auto* m = engine().world().findComponent<uiscript>(false);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // An unset handle counts as not shown, so a false result alone does not prove that the object
    // exists. The scene test below covers that by checking the references themselves.
    static bool shown(const sc::Handle<sc::Object>& o) { return o && o->activeSelf(); }
};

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
    // One index picks a texture from both lists, so they must be equally long; at least two
    // entries are needed for a choice, and a later test uses index 1.
    EXPECT_EQ(m.T_M1.size(), m.T_M2.size());
    // Looks for the files on disk, since a reference with a mistyped path would still count as
    // set.
    for (const auto* list : {&m.T_M1, &m.T_M2})
        for (const sc::AssetRef& t : *list)
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(SANDCREST_CONTENT_DIR) / t.path)) << t.path;
    EXPECT_FALSE(m.M1->renderers.empty());
    EXPECT_FALSE(m.M2->renderers.empty());
}

// ---------------------------------------------------------------- start-up

TEST_F(CargoMenuTest, TheFirstStartStoresFullSoundAndShowsItOn) {
    // Volume and time scale begin at values that differ from the expected ones, so the checks
    // prove that start-up writes both. A time scale near zero is also what a level lost on time
    // leaves behind.
    engine().audio().setVolume(0.3f);
    engine().setTimeScale(0.001f);
    uiscript& m = openMenu();
    EXPECT_FLOAT_EQ(engine().audio().volume(), 1.0f);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
    EXPECT_TRUE(prefs().has("Sound"));
    EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 1.0f);
    // S1 at 1 marks that the first start has happened; later starts then respect the stored sound.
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
        // Shows whether start-up rewrites the preference. A stored 0.4 is played at 1.0 but stays
        // 0.4, while S1 = 2 with a stored 0 is treated as a first start and becomes 1.0.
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
        // None of the cases expects 0.5, so a start-up that left the volume alone would fail.
        engine().audio().setVolume(0.5f);
        uiscript& m = openMenu();
        EXPECT_FLOAT_EQ(engine().audio().volume(), c.volume);
        EXPECT_EQ(shown(m.SoundOn), c.soundOn);
        EXPECT_EQ(shown(m.SoundOff), c.soundOff);
        // EXPECT_FLOAT_EQ forgives only four units in the last place. 0.99999 is well over a
        // hundred of them away from 1, so rounding the stored value up would be noticed.
        EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), c.storedAfter);
    }
}

TEST_F(CargoMenuTest, LevelButtonsUpToMissionCheckBecomeInteractableAndNoneIsLocked) {
    // Button i opens when i <= MissionCheck: 0 opens just the first, 3 opens buttons 0 to 3, 14
    // and 15 both open all fifteen, and -1 opens none.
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
    // The flag is static, so it outlives the scene it was set in. Setting it here stands for the
    // Next press in a level.
    levelcomplte::isnextclick = true;
    // The second visit matters: it would show the main panel if the first one had used up the
    // flag.
    for (int visit = 0; visit < 2; ++visit) {
        uiscript& m = openMenu();
        EXPECT_FALSE(shown(m.mainpanel));
        EXPECT_TRUE(shown(m.levelselection));
    }
    EXPECT_TRUE(levelcomplte::isnextclick);  // nothing clears it
}

// ---------------------------------------------------------------- panels and tractors

TEST_F(CargoMenuTest, TheSecondTractorShowsItsLockBelowMissionCheckFourAndPlayStillGoesOn) {
    // 3 and 4 lie on either side of the limit, so an off-by-one in the comparison would show.
    struct Case {
        int mission;
        bool locked;
    } cases[] = {{0, true}, {3, true}, {4, false}, {15, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        prefs().setInt("MissionCheck", c.mission);
        uiscript& m = openMenu();
        m.play();
        // Picking a level opens the tractor panel and sets CarNo to 0, which gives NextCar a known
        // starting point.
        m.select(2);
        m.NextCar();
        EXPECT_EQ(shown(m.LockedButton), c.locked);
        EXPECT_TRUE(shown(m.Tractor2));
        EXPECT_FALSE(shown(m.Tractor1));
        // The choice is stored even while the lock is shown, so CarNo alone does not tell whether
        // the tractor was unlocked.
        EXPECT_EQ(prefs().getInt("CarNo"), 1);
        EXPECT_FALSE(shown(m.Next));
        EXPECT_TRUE(shown(m.Back));
        m.BackCar();
        // Going back has to hide the lock too, because it belongs to the second tractor only.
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
    // Just past the two-second delay between PlayGame and the scene change.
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
    // Builds the state step by step: NextCar shows the second tractor and leaves only the Back
    // arrow, BackVechile hides both tractors without touching the arrows, and BackLevelP returns
    // to the main panel. OpenGarage then shows the panel with no tractor in it.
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
    // Start-up may already have played something, so the click is counted from here and not from
    // zero.
    std::size_t clicks = engine().audio().played().size();
    m.PlayGame();
    EXPECT_TRUE(shown(m.lodingpanel));
    EXPECT_EQ(engine().audio().played().size(), clicks + 1);
    // 1.95 s and then 0.1 s more put the two checks on either side of the two-second mark.
    runSeconds(1.95);
    EXPECT_EQ(engine().activeSceneName(), "ui");
    runSeconds(0.1);
    EXPECT_EQ(engine().activeSceneName(), "Gameplay");
}

// ---------------------------------------------------------------- settings

TEST_F(CargoMenuTest, TheSoundSwitchActsOnlyOnExactlyFullOrSilent) {
    uiscript& m = openMenu();
    // The first start left the volume at 1, so this press silences and the next one restores full
    // volume, each storing the new value.
    m.SetSound();
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.0f);
    EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 0.0f);
    EXPECT_TRUE(shown(m.SoundOff));
    EXPECT_FALSE(shown(m.SoundOn));
    m.SetSound();
    EXPECT_FLOAT_EQ(engine().audio().volume(), 1.0f);
    EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 1.0f);
    EXPECT_TRUE(shown(m.SoundOn));
    // 0.5 is neither full nor silent, so the press changes neither the volume, nor the preference,
    // nor the icons.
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
    // Start-up played the stored 0.25 at full volume. The switch goes by the volume being heard,
    // not by the preference, so it sees 1 and turns the sound off.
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
    // Checking the shapes as well matters because a material that only stored the texture would
    // leave the tractor looking the same.
    for (auto& s : m.M1->renderers) EXPECT_EQ(s->texture, m.T_M1[1]);
    for (auto& s : m.M2->renderers) EXPECT_EQ(s->texture, m.T_M2[1]);
    // A texture index the lists do not have changes nothing and is logged.
    sc::Log::clear();
    // The size is the first index past the end and -1 is the one before the start, so both edges
    // of the range are tried.
    m.SetTexture(static_cast<int>(m.T_M1.size()));
    m.SetTexture(-1);
    EXPECT_EQ(m.M1->getTexture("_MainTex"), m.T_M1[1]);
    EXPECT_EQ(m.M2->getTexture("_MainTex"), m.T_M2[1]);
    // Two bad calls leave four lines, which fits one report for each of the two texture lists.
    EXPECT_EQ(sc::Log::since(0).size(), 4u);
}

TEST_F(CargoMenuTest, QuitAndUrlGoToTheApplication) {
    uiscript& m = openMenu();
    m.OpenUrl("https://sandcrest.example/more-games");
    // The engine records requested addresses and the wish to quit, so the test can read both back
    // and carry on running.
    ASSERT_FALSE(engine().openedUrls().empty());
    EXPECT_EQ(engine().openedUrls().back(), "https://sandcrest.example/more-games");
    EXPECT_FALSE(engine().quitRequested());
    m.QuitGame();
    EXPECT_TRUE(engine().quitRequested());
}

// ---------------------------------------------------------------- small components

TEST_F(CargoMenuTest, ThePauseSwitchPausesTheListenerNotItsVolume) {
    // The returned menu is not needed; the call is made for the scene, which also holds the pause
    // switch.
    openMenu();
    auto* s = engine().world().findComponent<sounding>(false);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->soundon && s->soundoff);
    engine().audio().setVolume(0.7f);
    s->switching();
    // soundct is true while the listener is paused, and the object called soundon is the one
    // visible in that state, so do not read the names as "sound can be heard".
    EXPECT_TRUE(s->soundct);
    EXPECT_TRUE(engine().audio().paused());
    EXPECT_TRUE(s->soundon->activeSelf());
    EXPECT_FALSE(s->soundoff->activeSelf());
    s->switching();
    EXPECT_FALSE(s->soundct);
    EXPECT_FALSE(engine().audio().paused());
    EXPECT_FALSE(s->soundon->activeSelf());
    EXPECT_TRUE(s->soundoff->activeSelf());
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.7f);
    // The state lives in the component alone and is not stored between visits.
    EXPECT_FALSE(prefs().has("soundct"));
}

// Input is static and shared by all tests in the process, so it is cleared both before and after
// each one; an axis left set would otherwise turn objects in the next test. The base fixture is
// set up first and torn down last.
class CargoWidgetTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        sc::Input::reset();
    }
    void TearDown() override {
        sc::Input::reset();
        GameFixture::TearDown();
    }
};

TEST_F(CargoWidgetTest, TheSpinnerTurnsFiveHundredDegreesASecondOfScaledTime) {
    loadSceneText(R"({"name":"t","objects":[{"name":"S","rotation":[0,90,0],"components":[{"type":"mov"}]}]})");
    sc::Object* s = find("S");
    runFrames(1);  // Start
    // Taken after the frame that runs Start, so the measured turn covers just the twelve frames
    // that follow.
    sc::Quat before = s->rotation();
    engine().setTimeScale(0.5f);
    runFrames(12);  // 0.2 s of real time, 0.1 s scaled: 50 degrees
    // Multiplying by the inverse of the old rotation gives the turn in the object's own frame. The
    // object begins turned 90 degrees about y, so its z axis differs from the world's and a turn
    // about the wrong one would fail.
    sc::Quat turn = before.conjugate() * s->rotation();
    EXPECT_NEAR(sc::Quat::angle(turn, sc::Quat::angleAxis(50, sc::Vec3::forward())), 0.0f, 0.3f);
    // About its own z axis: the forward direction stays where it was.
    EXPECT_NEAR(sc::Vec3::distance(s->forward(), before.rotate(sc::Vec3::forward())), 0.0f, 1e-4f);
}

TEST_F(CargoWidgetTest, DraggingTurnsAboutTheWorldVerticalThroughTheObject) {
    loadSceneText(R"({"name":"t","objects":[
        {"name":"Tractor","position":[3,1,2],"rotation":[20,10,0],"components":[
            {"type":"BoxCollider"},{"type":"MouseDragRotate","fields":{"rotSpeed":2}}]},
        {"name":"NoCollider","components":[{"type":"MouseDragRotate"}]}]})");
    sc::Object* t = find("Tractor");
    sc::Quat before = t->rotation();
    sc::Log::clear();
    sc::Input::setAxis("Mouse X", 3);
    EXPECT_TRUE(sc::Input::dragOver(*t));
    // 3 of axis movement times a rotSpeed of 2 gives 6 degrees, negative because dragging to the
    // right turns the other way. The turn is multiplied on the left, which makes it about the
    // world's vertical; the starting tilt of 20 degrees tells that apart from the object's own up
    // axis.
    EXPECT_NEAR(sc::Quat::angle(t->rotation(), sc::Quat::angleAxis(-6, sc::Vec3::up()) * before), 0.0f, 0.01f);
    EXPECT_NEAR(sc::Vec3::distance(t->position(), {3, 1, 2}), 0.0f, 1e-5f);
    ASSERT_EQ(sc::Log::since(0).size(), 1u);
    EXPECT_EQ(sc::Log::since(0)[0].text, "in mouse");
    // No pointer movement: a report, no turn.
    sc::Input::setAxis("Mouse X", 0);
    sc::Quat now = t->rotation();
    // The result only says that a component received the drag, so it is true even when nothing
    // turned.
    EXPECT_TRUE(sc::Input::dragOver(*t));
    EXPECT_NEAR(sc::Quat::angle(t->rotation(), now), 0.0f, 0.01f);
    // Nothing to drag across: no report reaches the component.
    sc::Object* bare = find("NoCollider");
    sc::Input::setAxis("Mouse X", 5);
    EXPECT_FALSE(sc::Input::dragOver(*bare));
    EXPECT_NEAR(sc::Quat::angle(bare->rotation(), sc::Quat::identity()), 0.0f, 0.01f);
    // A hidden object cannot be dragged.
    t->setActive(false);
    EXPECT_FALSE(sc::Input::dragOver(*t));
}

TEST_F(CargoWidgetTest, AnAxisNeverSetReadsZero) {
    EXPECT_EQ(sc::Input::getAxis("Mouse X"), 0.0f);
    sc::Input::setAxis("Mouse X", 1.5f);
    EXPECT_EQ(sc::Input::getAxis("Mouse X"), 1.5f);
    EXPECT_EQ(sc::Input::getAxis("Mouse Y"), 0.0f);
    sc::Input::reset();
    EXPECT_EQ(sc::Input::getAxis("Mouse X"), 0.0f);
}

TEST_F(CargoWidgetTest, AMaterialKeepsOtherPropertiesButDrawsOnlyItsMainTexture) {
    loadSceneText(R"({"name":"t","objects":[
        {"name":"A","components":[{"type":"Shape"}]},
        {"name":"M","components":[{"type":"Material","fields":{"mainTexture":"textures/paint_red.png",
                                                               "renderers":["/A"]}}]}]})");
    auto* shape = find("A")->getComponent<sc::Shape>();
    auto* mat = find("M")->getComponent<sc::Material>();
    EXPECT_EQ(shape->texture.path, "textures/paint_red.png");  // applied when it wakes
    // A texture under another name is kept and can be read back, but the shape goes on drawing the
    // main one.
    mat->setTexture("_BumpMap", {"textures/paint_blue.png"});
    EXPECT_EQ(mat->getTexture("_BumpMap").path, "textures/paint_blue.png");
    EXPECT_EQ(shape->texture.path, "textures/paint_red.png");
    // A name that was never set gives an empty reference instead of an error.
    EXPECT_TRUE(mat->getTexture("_Other").empty());
    mat->setTexture("_MainTex", {"textures/paint_green.png"});
    EXPECT_EQ(shape->texture.path, "textures/paint_green.png");
    // "_MainTex" and the mainTexture field are one slot, so writing by name must also update the
    // field.
    EXPECT_EQ(mat->mainTexture.path, "textures/paint_green.png");
}

}  // namespace
