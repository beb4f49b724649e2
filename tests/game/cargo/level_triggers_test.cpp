#include <gtest/gtest.h>

#include <string>

#include "engine/physics/physics_world.h"
#include "game/cargo/level_setup.h"
#include "game/cargo/level_triggers.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;

// A trigger box at the origin carrying `component` (with `fields`), kinematic
// bodies to move through it, and the panels and displays the components name.
std::string triggerScene(const std::string& component, const std::string& fields, const std::string& bodies,
                         const std::string& extraObjects = "") {
    return R"({"name":"t","objects":[
        {"name":"Zone","components":[{"type":"BoxCollider","fields":{"isTrigger":true,"size":[4,4,4]}},
                                     {"type":")" + component + R"(","fields":{)" + fields + R"(}}]},)" + bodies + R"(,
        {"name":"AllLevels","components":[]},
        {"name":"Time","components":[]},
        {"name":"FailPanel","active":false,"components":[]},
        {"name":"Careful","active":false,"components":[]},
        {"name":"Loading","active":false,"components":[]},
        {"name":"Cube","components":[]},
        {"name":"Wheels","components":[]},
        {"name":"Dmi","active":false,"components":[]},
        {"name":"Timer","components":[]},
        {"name":"Complete","active":false,"components":[]},
        {"name":"BarAct","active":false,"children":[
            {"name":"Bar","components":[{"type":"Slider","fields":{"minValue":0,"maxValue":10}}]}]},
        {"name":"BarAct3","active":false,"children":[
            {"name":"Bar3","components":[{"type":"Slider","fields":{"minValue":0,"maxValue":3}}]}]})" +
           extraObjects + "]}";
}

std::string body(const std::string& name, const std::string& tag, float x) {
    return R"({"name":")" + name + R"(","tag":")" + tag + R"(","position":[)" + std::to_string(x) +
           R"(,0,0],"components":[{"type":"RigidBody","fields":{"isKinematic":true,"useGravity":false}},
                                  {"type":"BoxCollider","fields":{"size":[1,1,1]}}]})";
}

const std::string kCargodrop =
    R"("alllevels":"/AllLevels","time":"/Time","failpanel":"/FailPanel","nextcarefull":"/Careful")";
const std::string kDrop = R"("alllevels":"/AllLevels","failpanel":"/FailPanel","nextcarefull":"/Careful")";
const std::string kLevelcomp =
    R"("loding":"/Loading","cube":"/Cube","wheelcolidrer":"/Wheels","dmicollider":"/Dmi","timer":"/Timer",
       "Levelcomplet":"/Complete","ParkingBarAct":"/BarAct","ParkingBar":"/BarAct/Bar")";
const std::string kLevelcomplte =
    R"("cube":"/Cube","ParkingBarAct":"/BarAct3","ParkingBar":"/BarAct3/Bar3","complete_panel":"/Complete",
       "loading":"/Loading")";

// No launch, so no ad manager: the interstitials a win or a loss asks for would
// take the app to the background and stop the frames (the scenarios cover them).
class CargoTriggerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(engine().loadBuildList());
    }
    // These scenes have no controller to reset the time scale a test left behind.
    void open(const std::string& scene) {
        engine().setTimeScale(1);
        loadSceneText(scene);
        runFrames(3);
    }
    void moveTo(const char* name, float x) { find(name)->setPosition({x, 0, 0}); }
    bool shown(const char* name) { return find(name)->activeSelf(); }
    float meter(const char* bar = "Bar") { return find(bar)->getComponent<sc::Slider>()->value(); }
};

// ---------------------------------------------------------------- cargo loss

TEST_F(CargoTriggerTest, CargodropLosesOnceWhenTheCargoLeaves) {
    open(triggerScene("cargodrop", kCargodrop, body("Cargo", "droping", 0) + "," + body("Other", "Droping", 0)));
    moveTo("Other", 40);  // a tag that differs in case counts for nothing
    runSeconds(0.1);
    EXPECT_FALSE(shown("Careful"));
    moveTo("Cargo", 40);
    runSeconds(0.1);
    EXPECT_TRUE(shown("Careful"));
    EXPECT_FALSE(shown("Time"));
    EXPECT_FALSE(shown("AllLevels"));
    EXPECT_FALSE(shown("FailPanel"));
    auto* c = find("Zone")->getComponent<cargodrop>();
    EXPECT_FALSE(c->x);
    runSeconds(1.85);
    EXPECT_FALSE(shown("FailPanel"));
    runSeconds(0.1);
    EXPECT_TRUE(shown("FailPanel"));
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.001f);
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.0f);
    // Back on board and off again: no second loss.
    engine().setTimeScale(1);
    find("FailPanel")->setActive(false);
    find("Careful")->setActive(false);
    moveTo("Cargo", 0);
    runSeconds(0.1);
    moveTo("Cargo", 40);
    runSeconds(2.5);
    EXPECT_FALSE(shown("Careful"));
    EXPECT_FALSE(shown("FailPanel"));
}

TEST_F(CargoTriggerTest, DropLosesEveryTimeTheCargoLeaves) {
    open(triggerScene("drop", kDrop, body("Cargo", "droping", 0)));
    moveTo("Cargo", 40);
    runSeconds(0.1);
    EXPECT_TRUE(shown("Careful"));
    EXPECT_FALSE(shown("AllLevels"));
    moveTo("Cargo", 0);
    runSeconds(0.3);
    moveTo("Cargo", 40);  // the second loss starts about 0.4 s after the first
    runSeconds(1.9);
    EXPECT_TRUE(shown("FailPanel"));  // the first one's panel
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.001f);
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.0f);
    // Let the second sequence finish at full speed: it shows the panel again.
    engine().setTimeScale(1);
    find("FailPanel")->setActive(false);
    runSeconds(0.2);
    EXPECT_FALSE(shown("FailPanel"));
    runSeconds(0.3);
    EXPECT_TRUE(shown("FailPanel"));
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.001f);
}

// ---------------------------------------------------------------- delivery: levelcomp

TEST_F(CargoTriggerTest, LevelcompFillsToTenInTwoSecondsAndWinsOnce) {
    prefs().setInt("level_number", 6);
    open(triggerScene("levelcomp", kLevelcomp, body("Car", "comleting", 40) + "," + body("Ghost", "ending_point", 40)));
    moveTo("Ghost", 0);  // another tag: nothing happens
    runSeconds(0.5);
    EXPECT_TRUE(shown("Cube"));
    EXPECT_EQ(meter(), 0.0f);
    moveTo("Car", 0);
    runSeconds(0.05);
    EXPECT_FALSE(shown("Cube"));
    EXPECT_FALSE(shown("Timer"));
    EXPECT_TRUE(shown("BarAct"));
    EXPECT_FALSE(shown("Wheels"));
    EXPECT_TRUE(shown("Dmi"));
    runSeconds(1.0);
    EXPECT_NEAR(meter(), 5.0f, 0.35f);
    EXPECT_EQ(prefs().getInt("level_number"), 6);
    runSeconds(0.85);
    EXPECT_LT(meter(), 10.0f);
    EXPECT_FALSE(shown("Complete"));
    runSeconds(0.2);
    EXPECT_EQ(meter(), 10.0f);
    EXPECT_EQ(prefs().getInt("level_number"), 7);
    runFrames(2);  // the 0.001 s wait
    EXPECT_TRUE(shown("Complete"));
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.001f);
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.0f);
    auto* c = find("Zone")->getComponent<levelcomp>();
    EXPECT_FALSE(c->p);
    EXPECT_FALSE(c->x);
    // Staying on: no second win, no second advance.
    engine().setTimeScale(1);
    runSeconds(1);
    EXPECT_EQ(prefs().getInt("level_number"), 7);
}

TEST_F(CargoTriggerTest, LevelcompKeepsItsMeterWhenTheVehicleLeavesAndComesBack) {
    open(triggerScene("levelcomp", kLevelcomp, body("Car", "comleting", 40)));
    moveTo("Car", 0);
    runSeconds(1.0);
    moveTo("Car", 40);
    runSeconds(0.5);
    float kept = meter();
    EXPECT_NEAR(kept, 4.9f, 0.35f);
    EXPECT_TRUE(shown("BarAct"));
    EXPECT_FALSE(shown("Wheels"));  // the wheel colliders stay hidden
    EXPECT_TRUE(shown("Dmi"));
    moveTo("Car", 0);
    runSeconds(1.0);
    EXPECT_GT(meter(), kept + 4.0f);
    EXPECT_FALSE(shown("Complete"));
    runSeconds(0.3);
    EXPECT_EQ(meter(), 10.0f);
}

TEST_F(CargoTriggerTest, TheLastLevelIsReplayed) {
    struct Case {
        int before, after;
    } cases[] = {{13, 14}, {14, 14}, {0, 1}, {20, 20}, {-2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        for (const char* kind : {"levelcomp", "levelcomplte"}) {
            SCOPED_TRACE(kind);
            prefs().setInt("level_number", c.before);
            bool comp = std::string(kind) == "levelcomp";
            open(triggerScene(kind, comp ? kLevelcomp : kLevelcomplte,
                              body("Car", comp ? "comleting" : "ending_point", 40)));
            moveTo("Car", 0);
            runSeconds(2.2);
            EXPECT_EQ(prefs().getInt("level_number"), c.after);
        }
    }
}

// ---------------------------------------------------------------- delivery: levelcomplte

TEST_F(CargoTriggerTest, LevelcomplteFillsToThreeInAFewTenthsAndOnlyEndResetsIt) {
    prefs().setInt("level_number", 2);
    open(triggerScene("levelcomplte", kLevelcomplte,
                      body("Car", "ending_point", 40) + "," + body("Back", "end", 40) + "," +
                          body("Comp", "comleting", 0)));
    moveTo("Comp", 40);  // levelcomp's tag leaving or staying means nothing here
    moveTo("Car", 0);
    runSeconds(0.05);
    EXPECT_TRUE(shown("BarAct3"));
    EXPECT_FALSE(shown("Cube"));
    runSeconds(0.3);
    float part = meter("Bar3");
    EXPECT_NEAR(part, 1.5f, 0.3f);
    // Leaving with "ending_point" keeps the value.
    moveTo("Car", 40);
    runSeconds(0.2);
    EXPECT_EQ(meter("Bar3"), part);
    EXPECT_TRUE(shown("BarAct3"));
    // "end" leaving empties the meter and hides it.
    moveTo("Back", 0);
    runSeconds(0.1);
    moveTo("Back", 40);
    runSeconds(0.1);
    EXPECT_EQ(meter("Bar3"), 0.0f);
    EXPECT_FALSE(shown("BarAct3"));
    EXPECT_EQ(prefs().getInt("level_number"), 2);
    // From empty: full (and won) after 0.6 s of staying.
    moveTo("Car", 0);
    runSeconds(0.55);
    EXPECT_FALSE(shown("Complete"));
    runSeconds(0.1);
    EXPECT_EQ(meter("Bar3"), 3.0f);
    EXPECT_TRUE(shown("Complete"));
    EXPECT_EQ(prefs().getInt("level_number"), 3);
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.0f);
    EXPECT_FALSE(find("Zone")->getComponent<levelcomplte>()->p);
}

TEST_F(CargoTriggerTest, NextLeavesForTheMenuAndMarksTheNextPress) {
    for (const char* kind : {"levelcomp", "levelcomplte"}) {
        SCOPED_TRACE(kind);
        levelcomplte::isnextclick = false;
        bool comp = std::string(kind) == "levelcomp";
        open(triggerScene(kind, comp ? kLevelcomp : kLevelcomplte, body("Car", "x", 40)));
        engine().setTimeScale(0.001f);
        engine().audio().setVolume(0);
        const sc::HandlerInfo* next = sc::TypeRegistry::handler(*sc::TypeRegistry::instance().find(kind), "next");
        ASSERT_NE(next, nullptr);
        sc::Component* c = find("Zone")->components().back().get();
        next->call(*c, {});
        EXPECT_TRUE(shown("Loading"));
        EXPECT_TRUE(levelcomplte::isnextclick);
        EXPECT_FLOAT_EQ(engine().audio().volume(), 1.0f);
        EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
        EXPECT_TRUE(engine().sceneLoadPending());
        runFrames(1);
        EXPECT_EQ(engine().activeSceneName(), "ui");
    }
}

// ---------------------------------------------------------------- outcomes do not disarm each other

TEST_F(CargoTriggerTest, AWinDoesNotDisarmTheLossNorALossTheWin) {
    // Delivery zone and cargo area side by side: the vehicle at x 0, the cargo area at x 20.
    std::string extra = R"(,{"name":"CargoArea","position":[20,0,0],"components":[
        {"type":"BoxCollider","fields":{"isTrigger":true,"size":[4,4,4]}},
        {"type":"cargodrop","fields":{)" + kCargodrop + R"(}}]})";
    open(triggerScene("levelcomplte", kLevelcomplte, body("Car", "ending_point", 40) + "," + body("Cargo", "droping", 20),
                      extra));
    moveTo("Car", 0);
    runSeconds(0.8);
    ASSERT_TRUE(shown("Complete"));
    ASSERT_EQ(prefs().getInt("level_number"), 1);
    // Won: the cargo falling off still loses the level (the game is let run on
    // at full speed here; at the win's 0.0001 a physics step would take 200 s).
    engine().setTimeScale(1);
    moveTo("Cargo", 60);
    runSeconds(0.1);
    EXPECT_TRUE(shown("Careful"));
    EXPECT_FALSE(find("CargoArea")->getComponent<cargodrop>()->x);
    runSeconds(2);
    EXPECT_TRUE(shown("FailPanel"));

    // The other way round: lost first, then delivered.
    prefs().setInt("level_number", 4);
    open(triggerScene("levelcomplte", kLevelcomplte, body("Car", "ending_point", 40) + "," + body("Cargo", "droping", 20),
                      extra));
    moveTo("Cargo", 60);
    runSeconds(2.1);
    ASSERT_TRUE(shown("FailPanel"));
    ASSERT_FLOAT_EQ(engine().timeScale(), 0.001f);
    engine().setTimeScale(1);
    moveTo("Car", 0);
    runSeconds(0.8);
    EXPECT_TRUE(shown("Complete"));
    EXPECT_EQ(prefs().getInt("level_number"), 5);
}

TEST_F(CargoTriggerTest, TheCountdownGoesOnWhileTheMeterFills) {
    // A levelcomp zone in a timed level of two seconds: entering hides the timer,
    // but the time still runs out before the two seconds of parking are over.
    std::string extra = R"(,{"name":"Controller","components":[{"type":"gameplay","fields":{
        "Level":["/AllLevels"],"player":"/Wheels","box":"/Time",
        "GameTime":[2],"LevelFailPannel":"/FailPanel","Cube":"/AllLevels","TimerText":"/Timer"}}]})";
    std::string scene = triggerScene("levelcomp", kLevelcomp, body("Car", "comleting", 40), extra);
    std::string timer = R"({"name":"Timer","components":[]})";
    scene.replace(scene.find(timer), timer.size(), R"({"name":"Timer","components":[{"type":"Text"}]})");
    prefs().setInt("level_number", 0);
    open(scene);
    auto* g = engine().world().findComponent<gameplay>();
    ASSERT_NE(g, nullptr);
    moveTo("Car", 0);
    runSeconds(0.3);
    ASSERT_FALSE(shown("Timer"));
    EXPECT_EQ(g->LevelTime, 2);
    runSeconds(1.8);
    EXPECT_TRUE(shown("FailPanel"));  // lost on time
    EXPECT_LT(meter(), 10.0f);
    EXPECT_FALSE(shown("Complete"));
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
}

// ---------------------------------------------------------------- the pause panel

TEST_F(CargoTriggerTest, ThePausePanelPausesResumesRetriesAndGoesHome) {
    std::string extra = R"(,{"name":"Pause","components":[{"type":"resuming","fields":{
        "click":"/Pause","pausepanel":"/Complete","loading":"/Loading"}},{"type":"AudioSource","fields":{"clip":"sounds/click.wav"}}]})";
    open(triggerScene("drop", kDrop, body("Cargo", "droping", 40), extra));
    auto* r = find("Pause")->getComponent<resuming>();
    std::size_t clicks = engine().audio().played().size();
    r->Puse();
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.0f);
    EXPECT_TRUE(shown("Complete"));
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
    r->resume();
    EXPECT_FLOAT_EQ(engine().audio().volume(), 1.0f);
    EXPECT_FALSE(shown("Complete"));
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
    EXPECT_EQ(engine().audio().played().size(), clicks + 2);
    // Retry leaves the time scale; the level's start-up sets it back.
    r->Puse();
    r->retry();
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
    EXPECT_FLOAT_EQ(engine().audio().volume(), 1.0f);
    runFrames(1);
    EXPECT_EQ(engine().activeSceneName(), "Gameplay");
    runFrames(1);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
    // Home.
    open(triggerScene("drop", kDrop, body("Cargo", "droping", 40), extra));
    r = find("Pause")->getComponent<resuming>();
    r->Puse();
    r->home();
    EXPECT_TRUE(shown("Loading"));
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine().audio().volume(), 1.0f);
    runFrames(1);
    EXPECT_EQ(engine().activeSceneName(), "ui");
}

}  // namespace
