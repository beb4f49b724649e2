// The arena level's controller on a small scene of its own: where the level
// starts, the checkpoint chain it counts and points the arrow along, what a win
// pays, and which of the level's ends (the finish, the water, the countdown, a
// fail object) wins when several come.
#include "game/arena/arena_game_play.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/ui/widgets.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;

// Level 1 has a chain of two checkpoints and the finish; level 0 only a finish;
// the other levels have no root at all. Level 2's countdown is 2 s.
const char* kScene = R"({"name":"arena","objects":[
    {"name":"Car","components":[{"type":"ArenaGamePlay","fields":{
        "Level":["/L0","/L1"],"PlayerStartingPoint":["/S0","/S1"],
        "SetLevelTime":[30,20,2,30,30,30,30,30,30,30,30,30,30,30,30],
        "TimerText":"/Timer","CheckText":"/Check","CompleteText":"/Done","FailText":"/Why","RecordText":"/Record",
        "LevelCompletePanel":"/Complete","LevelFailPanel":"/Fail","NextBtn":"/Next","AdLoad":"/AdLoad","Arrow":"/Arrow"}}]},
    {"name":"S0","position":[10,0,0]},
    {"name":"S1","position":[-20,1,5],"rotation":[0,90,0]},
    {"name":"P1","position":[0,0,50]},
    {"name":"L0","children":[{"name":"CheckPoints","children":[{"name":"Finish0","tag":"comleting"}]}]},
    {"name":"L1","active":false,"children":[{"name":"CheckPoints","children":[
        {"name":"CP1","tag":"CheckPoints","position":[0,0,20]},
        {"name":"CP2","tag":"CheckPoints","position":[30,0,40],"active":false},
        {"name":"Finish","tag":"comleting","position":[60,0,0],"active":false,
         "components":[{"type":"OffGame","fields":{"FireObj":"/Fire"}}]}]}]},
    {"name":"Goal","tag":"comleting"},
    {"name":"Water","tag":"Water"},
    {"name":"Fire","active":false},
    {"name":"Timer","components":[{"type":"Text"}]},
    {"name":"Check","components":[{"type":"Text"}]},
    {"name":"Done","components":[{"type":"Text"}]},
    {"name":"Why","components":[{"type":"Text"}]},
    {"name":"Record","components":[{"type":"Text"}]},
    {"name":"Complete","active":false},
    {"name":"Fail","active":false},
    {"name":"Next"},
    {"name":"AdLoad","active":false},
    {"name":"Arrow"}]})";

// Long enough for either end's sequence to reach its panel.
constexpr double kToThePanel = 7;

class ArenaGamePlayTest : public GameFixture {
protected:
    ArenaGamePlay& start(int level) {
        prefs().setInt("Level", level);
        loadSceneText(kScene);
        runFrames(1);
        ArenaGamePlay* play = ArenaGamePlay::ins.get();
        EXPECT_NE(play, nullptr);
        return *play;
    }
    void enter(ArenaGamePlay& play, const char* name) {
        sc::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        play.OnTriggerEnter(*o);
        runFrames(1);
    }
    std::string text(const char* name) { return find(name)->getComponent<sc::Text>()->text; }
    bool shown(const char* name) { return find(name)->activeSelf(); }
};

TEST_F(ArenaGamePlayTest, TheLevelStartsOnItsOwnStartPoseWithItsOwnChainAndCountdown) {
    struct Case {
        int stored;
        const char* root;  // the level root shown
        const char* pose;
        const char* count;
        const char* firstTick;
    };
    const Case cases[] = {{0, "L0", "S0", "0 / 1", "30"}, {1, "L1", "S1", "0 / 3", "20"}, {99, "L0", "S0", "0 / 1", "30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored level " + std::to_string(c.stored));
        ArenaGamePlay& play = start(c.stored);
        EXPECT_TRUE(shown(c.root));
        EXPECT_FALSE(shown(std::string(c.root) == "L0" ? "L1" : "L0"));
        const sc::Object& car = play.gameObject();
        const sc::Object* pose = find(c.pose);
        EXPECT_EQ(car.position(), pose->position());
        EXPECT_NEAR(sc::Vec3::dot(car.rotation().rotate(sc::Vec3::forward()), pose->rotation().rotate(sc::Vec3::forward())), 1, 1e-5);
        EXPECT_EQ(text("Check"), c.count);
        EXPECT_EQ(play.guideTarget(), find("P1")) << "before the first checkpoint the arrow points at P1";
        runSeconds(1.05);
        EXPECT_EQ(text("Timer"), c.firstTick);
    }
}

TEST_F(ArenaGamePlayTest, TheChainIsTakenInOrderAndTheFinishWinsWithTheTimeTheCountdownShowed) {
    prefs().setInt("TotalCoins", 50);
    prefs().setInt("MissionCheck", 1);
    ArenaGamePlay& play = start(1);
    runSeconds(3.05);
    ASSERT_EQ(text("Timer"), "18");
    const std::pair<const char*, const char*> chain[] = {{"CP1", "CP2"}, {"CP2", "Finish"}};
    for (auto [hit, next] : chain) {
        SCOPED_TRACE(hit);
        enter(play, hit);
        EXPECT_EQ(find(hit), nullptr) << "a checkpoint taken goes";
        EXPECT_TRUE(shown(next));
        EXPECT_EQ(play.guideTarget(), find(next));
        // The arrow turns to the next one.
        sc::Object* arrow = find("Arrow");
        sc::Vec3 to = find(next)->position() - arrow->position();
        EXPECT_NEAR(sc::Vec3::dot(arrow->rotation().rotate(sc::Vec3::forward()), to * (1 / to.length())), 1, 1e-4);
    }
    EXPECT_EQ(text("Check"), "2 / 3");
    enter(play, "Finish");
    EXPECT_EQ(text("Check"), "3 / 3");
    EXPECT_FALSE(shown("Arrow"));
    EXPECT_TRUE(shown("Fire")) << "the finish shows its effect";
    runSeconds(kToThePanel);
    EXPECT_TRUE(shown("Complete"));
    EXPECT_FALSE(shown("Fail"));
    EXPECT_FALSE(shown("AdLoad"));
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
    EXPECT_EQ(text("Done"), "Coins earned: 400    Time left: 18 s");
    EXPECT_EQ(text("Record").rfind("Time 3.", 0), 0u) << text("Record");
    EXPECT_EQ(prefs().getInt("TotalCoins"), 450);
    EXPECT_EQ(prefs().getInt("MissionCheck"), 2);
    EXPECT_TRUE(shown("Next"));
}

TEST_F(ArenaGamePlayTest, AWinPaysByTheLevelSaturatesAndOpensOnlyTheNextMission) {
    struct Case {
        int level;
        int coins, coinsAfter;
        int mission, missionAfter;
        bool next;  // the next-level button stays
    };
    const Case cases[] = {{0, 0, 200, 0, 1, true},
                          {3, 10, 810, 1, 1, true},
                          {14, 100, 3100, 14, 15, false},
                          {5, INT_MAX - 10, INT_MAX, 9, 9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        prefs().setInt("TotalCoins", c.coins);
        prefs().setInt("MissionCheck", c.mission);
        ArenaGamePlay& play = start(c.level);
        enter(play, "Goal");
        runSeconds(kToThePanel);
        ASSERT_TRUE(shown("Complete"));
        EXPECT_EQ(prefs().getInt("TotalCoins"), c.coinsAfter);
        EXPECT_EQ(prefs().getInt("MissionCheck"), c.missionAfter);
        EXPECT_EQ(shown("Next"), c.next);
    }
}

TEST_F(ArenaGamePlayTest, TheFirstEndOfTheLevelWins) {
    struct Case {
        const char* name;
        int level;
        // A trigger entered, "wait" a second, "over" (OnGameOver alone) or "hit"
        // (a fail object: its reason, then OnGameOver).
        std::vector<std::string> steps;
        bool won;
        const char* why;  // the fail panel's line when lost
    };
    const Case cases[] = {
        {"the water before the finish", 0, {"Water", "Goal"}, false, "You drove into the water"},
        {"the finish before the water", 0, {"Goal", "Water"}, true, ""},
        {"a fail object after the finish", 0, {"Goal", "wait", "over"}, true, ""},
        {"a game over with no reason", 0, {"over"}, false, "The level is lost"},
        {"a fail object", 0, {"hit"}, false, "You hit a barrel"},
        {"the water before a fail object", 0, {"Water", "hit"}, false, "You drove into the water"},
        {"a fail object before the water", 0, {"hit", "Water"}, false, "You hit a barrel"},
        {"the countdown before the water", 2, {"wait", "wait", "wait", "Water"}, false, "Time is up"},
        {"the countdown before the finish", 2, {"wait", "wait", "wait", "Goal"}, false, "Time is up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs().setInt("TotalCoins", 0);
        ArenaGamePlay& play = start(c.level);
        for (const std::string& step : c.steps) {
            if (step == "wait") runSeconds(1);
            else if (step == "over") play.OnGameOver();
            else if (step == "hit") {
                play.failBecause("You hit a barrel");
                play.OnGameOver();
            }
            else enter(play, step.c_str());
        }
        runSeconds(kToThePanel);
        EXPECT_EQ(shown("Complete"), c.won);
        EXPECT_EQ(shown("Fail"), !c.won);
        EXPECT_EQ(prefs().getInt("TotalCoins"), c.won ? 200 : 0);
        if (!c.won) {
            EXPECT_EQ(text("Why"), c.why);
        }
        EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
    }
}

}  // namespace
