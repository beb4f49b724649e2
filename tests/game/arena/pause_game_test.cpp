// The arena level's panel controller on a small scene of its own: the control
// schemes and their buttons, the pause with its overlay timed in real seconds,
// the settings that close back to where they were opened, and the way out of
// the level.
#include "game/arena/pause_game.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/reflection.h"
#include "engine/ui/widgets.h"
#include "game/state/scenes.h"
#include "platform/vehicle_kit.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;
using sc::MobileController;

const char* kScene = R"({"name":"pause","objects":[
    {"name":"Controller","components":[{"type":"PauseGame","fields":{"Paused":"/Paused","LoadingAd":"/LoadingAd",
        "tillt":"/Tilt","ster":"/Steer","Both":"/Both","SettingPannel":"/Settings"}}]},
    {"name":"Paused","active":false},
    {"name":"LoadingAd","active":false},
    {"name":"Settings","active":false},
    {"name":"Tilt","components":[{"type":"Button"}]},
    {"name":"Steer","components":[{"type":"Button"}]},
    {"name":"Both","components":[{"type":"Button"}]}]})";

class PauseGameTest : public GameFixture {
protected:
    PauseGame& start() {
        loadSceneText(kScene);
        runFrames(1);
        auto* p = find("Controller")->getComponent<PauseGame>();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    void call(PauseGame& p, const char* handler) {
        const sc::HandlerInfo* h = sc::TypeRegistry::handler(p.type(), handler);
        ASSERT_NE(h, nullptr) << handler;
        h->call(p, {});
    }
    bool shown(const char* name) { return find(name)->activeSelf(); }
    // Which of the scheme buttons can be pressed, as "Tilt Steer Both" flags.
    std::string pressable() {
        std::string out;
        for (const char* b : {"Tilt", "Steer", "Both"}) out += find(b)->getComponent<sc::Button>()->interactable ? "1" : "0";
        return out;
    }
    sc::VehicleKit& kit() { return sc::VehicleKit::instance(); }
};

TEST_F(PauseGameTest, TheStoredSchemeIsAppliedAtStartAndAnUnknownOneChangesNothing) {
    struct Case {
        int control;
        const char* pressable;  // Tilt Steer Both
        MobileController scheme;
    };
    const Case cases[] = {{0, "101", MobileController::SteeringWheel},
                          {1, "011", MobileController::Gyro},
                          {2, "110", MobileController::TouchScreen},
                          {7, "111", MobileController::Gyro},
                          {-1, "111", MobileController::Gyro}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        prefs().setInt("Control", c.control);
        kit().setMobileController(MobileController::Gyro);  // what the kit held before the level
        engine().setTimeScale(0.5f);
        start();
        EXPECT_EQ(pressable(), c.pressable);
        EXPECT_EQ(kit().mobileController(), c.scheme);
        EXPECT_EQ(prefs().getInt("Control"), c.control) << "the stored scheme stays, unknown or not";
        EXPECT_EQ(engine().timeScale(), 1.0f);
    }
}

TEST_F(PauseGameTest, EachSchemeButtonSetsItsSchemeSavesItAndIsTheOneNotPressable) {
    prefs().setInt("Control", 0);
    PauseGame& p = start();
    struct Step {
        const char* handler;
        int control;
        const char* pressable;
        MobileController scheme;
    };
    const Step steps[] = {{"Tilt", 1, "011", MobileController::Gyro},
                          {"BothWay", 2, "110", MobileController::TouchScreen},
                          {"Steer", 0, "101", MobileController::SteeringWheel},
                          {"BothWay", 2, "110", MobileController::TouchScreen}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.handler);
        call(p, s.handler);
        EXPECT_EQ(prefs().getInt("Control"), s.control);
        EXPECT_EQ(pressable(), s.pressable);
        EXPECT_EQ(kit().mobileController(), s.scheme);
    }
}

TEST_F(PauseGameTest, APauseIsSilentNearlyStoppedAndCoveredForTwoRealSeconds) {
    prefs().setFloat("Sound", 0.35f);
    PauseGame& p = start();
    call(p, "PauesGame");
    EXPECT_TRUE(shown("Paused"));
    EXPECT_TRUE(shown("LoadingAd"));
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
    EXPECT_EQ(engine().audio().volume(), 0.0f);
    runSeconds(1.9);
    EXPECT_TRUE(shown("LoadingAd")) << "the overlay counts real seconds, not the stopped game's";
    runSeconds(0.2);
    EXPECT_FALSE(shown("LoadingAd"));
    EXPECT_TRUE(shown("Paused"));
    call(p, "ResumeGame");
    EXPECT_FALSE(shown("Paused"));
    EXPECT_EQ(engine().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.35f);
}

TEST_F(PauseGameTest, TheSettingsCloseBackToWhereTheyWereOpened) {
    struct Case {
        const char* name;
        std::vector<const char*> steps;
        bool paused;  // the pause panel shows after the last step
        float timeScale;
    };
    const Case cases[] = {
        {"from the pause panel", {"PauesGame", "OpenSettingPannel", "CloseSettingPannel"}, true, 0.0001f},
        {"twice from the pause panel",
         {"PauesGame", "OpenSettingPannel", "CloseSettingPannel", "OpenSettingPannel", "CloseSettingPannel"}, true, 0.0001f},
        {"while playing", {"OpenSettingPannel", "CloseSettingPannel"}, false, 1},
        {"while playing, paused meanwhile", {"OpenSettingPannel", "PauesGame", "CloseSettingPannel"}, true, 0.0001f},
        {"from the pause panel, resumed meanwhile", {"PauesGame", "OpenSettingPannel", "ResumeGame", "CloseSettingPannel"}, false, 1},
    };
    prefs().setFloat("Sound", 0.35f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine().audio().setVolume(0.35f);  // as the level set it from "Sound" at its start
        PauseGame& p = start();
        for (const char* step : c.steps) {
            call(p, step);
            if (std::string(step) == "OpenSettingPannel") {
                EXPECT_TRUE(shown("Settings"));
                EXPECT_FALSE(shown("Paused")) << "the settings take the pause panel's place";
                EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
            }
        }
        EXPECT_FALSE(shown("Settings"));
        EXPECT_EQ(shown("Paused"), c.paused);
        EXPECT_FLOAT_EQ(engine().timeScale(), c.timeScale);
        EXPECT_FLOAT_EQ(engine().audio().volume(), c.paused ? 0.0f : 0.35f);
    }
}

TEST_F(PauseGameTest, TheWaysOutOfTheLevelLoadTheirSceneAndOnlyNextMovesTheLevel) {
    ASSERT_TRUE(engine().loadBuildList());
    struct Case {
        const char* handler;
        int level;  // stored before
        int levelAfter;
        int scene;
    };
    const Case cases[] = {{"Next", 0, 1, scenes::kArena},     {"Next", 13, 14, scenes::kArena},
                          {"Next", 14, 14, scenes::kArena},   {"Next", 99, 1, scenes::kArena},
                          {"RetryGame", 6, 6, scenes::kArena}, {"Home", 6, 6, scenes::kMainMenu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " from level " + std::to_string(c.level));
        prefs().setInt("Level", c.level);
        PauseGame& p = start();
        call(p, c.handler);
        EXPECT_EQ(prefs().getInt("Level"), c.levelAfter);
        EXPECT_TRUE(engine().sceneLoadPending());
        runFrames(1);
        EXPECT_EQ(engine().activeSceneIndex(), c.scene);
    }
}

}  // namespace
