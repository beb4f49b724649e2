/*
 * Tests how the two level controllers turn the level_number preference into a playable level: one
 * group shown, the player moved to its start, one cargo piece brought in and, for the timed
 * controller, a countdown. The scenes are built as JSON text, so each test can choose the
 * controller, the time allowances or a missing entry. The preference has to be stored before the
 * scene is opened, since the controller reads it in its first frame. Expected poses and cargo come
 * from the controllers' own tables, while separate tests pin the unusual rows and the handling of
 * bad data.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "game/cargo/level_setup.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;

// A level scene without physics or ground: 15 level groups, the cargo pieces,
// the player's root, the fail panel, the cube and the timer text.
std::string levelScene(const std::string& controller, const std::string& extraFields) {
    // Both strings grow in step: levels holds the hidden objects L0 to L14 and refs the paths to
    // them, so entry n of the controller's Level list is always Ln.
    std::string levels, refs;
    for (int n = 0; n < 15; ++n) {
        levels += std::string(n ? "," : "") + R"({"name":"L)" + std::to_string(n) + R"(","active":false,"components":[]})";
        refs += std::string(n ? "," : "") + "\"/Levels/L" + std::to_string(n) + "\"";
    }
    // Each name serves twice, as the object under "Cargo" and as the controller field that refers
    // to it. It therefore has to match the member's spelling exactly, odd ones included.
    const char* gameplayPieces[] = {"box", "bludrum", "miltrybox", "wood", "contaner", "sandbag",
                                    "cementbag", "greenbox", "textbox", "sandbox"};
    const char* gameplayingPieces[] = {"pipe_strarigt", "steeelbox", "pipe", "cover", "cover1", "olddrum",
                                       "spool", "steelbox", "box", "oldbox", "old_box1", "moredrum"};
    std::string pieces, pieceRefs;
    bool first = true;
    // Adds a hidden object and the field that points to it, with a comma before all but the first
    // entry, as JSON allows none at the end.
    auto add = [&](const char* p) {
        pieces += std::string(first ? "" : ",") + R"({"name":")" + p + R"(","active":false,"components":[]})";
        pieceRefs += std::string(first ? "" : ",") + "\"" + p + "\":\"/Cargo/" + p + "\"";
        first = false;
    };
    if (controller == "gameplay")
        for (auto* p : gameplayPieces) add(p);
    else
        for (auto* p : gameplayingPieces) add(p);
    // extraFields follows directly after the player's path, so it must be empty or begin with a
    // comma.
    std::string fields = pieceRefs + R"(,"Level":[)" + refs + R"(],"player":"/Player")" + extraFields;
    return R"({"name":"t","objects":[
        {"name":"Controller","components":[{"type":")" + controller + R"(","fields":{)" + fields + R"(}}]},
        {"name":"Levels","children":[)" + levels + R"(]},
        {"name":"Cargo","children":[)" + pieces + R"(]},
        {"name":"Player","position":[1,2,3],"components":[]},
        {"name":"Cube","components":[]},
        {"name":"FailPanel","active":false,"components":[]},
        {"name":"Timer","components":[{"type":"Text","fields":{"text":"--"}}]}]})";
}

// Supplies what only the timed controller uses. The list becomes the body of a JSON array, so
// "9,9,9" gives three allowances; the text begins with the comma that levelScene expects.
std::string gameTimes(const std::string& list) {
    return R"(,"GameTime":[)" + list + R"(],"Cube":"/Cube","LevelFailPannel":"/FailPanel","TimerText":"/Timer")";
}

// Fifteen entries, one for each level, and long enough that no countdown ends during the tests
// that use them.
const std::string kAllowances = "30,30,30,30,30,30,30,30,30,30,30,30,30,30,30";

class LevelSetupTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        // These writes have to be over before a test takes its snapshot of the preferences, or
        // they would look like the controller's work.
        runFrames(3);  // the launch scene's own start-up writes its keys
    }
    void open(const std::string& controller, const std::string& extra) {
        loadSceneText(levelScene(controller, extra));
        runFrames(1);  // Start
    }
    // A name that is not in the scene reads as not shown.
    bool shown(const char* name) { return find(name) && find(name)->activeSelf(); }
    int levelsShown() {
        int k = 0;
        for (int n = 0; n < 15; ++n) k += shown(("L" + std::to_string(n)).c_str()) ? 1 : 0;
        return k;
    }
    std::string timerText() { return find("Timer")->getComponent<sc::Text>()->text; }
    gameplay* controller() { return engine().world().findComponent<gameplay>(); }
};

// ---------------------------------------------------------------- the tables

TEST_F(LevelSetupTest, EveryRowShowsItsGroupPlacesThePlayerAndBringsItsCargo) {
    struct Ctl {
        const char* type;
        std::span<const cargo::LevelRow, cargo::kLevelCount> table;
        std::string extra;
    } controllers[] = {{"gameplay", gameplay::table(), gameTimes(kAllowances)},
                       {"gameplaying", gameplaying::table(), ""}};
    for (const Ctl& c : controllers) {
        for (int n = 0; n < cargo::kLevelCount; ++n) {
            SCOPED_TRACE(std::string(c.type) + " level " + std::to_string(n));
            const cargo::LevelRow& row = c.table[static_cast<std::size_t>(n)];
            prefs().setInt("level_number", n);
            open(c.type, c.extra);
            EXPECT_EQ(levelsShown(), 1);
            EXPECT_TRUE(shown(("L" + std::to_string(n)).c_str()));
            sc::Object* player = find("Player");
            EXPECT_NEAR(sc::Vec3::distance(player->position(), row.position), 0.0f, 1e-4f);
            EXPECT_NEAR(sc::Quat::angle(player->rotation(), sc::Quat::euler(row.heading)), 0.0f, 0.01f);
            // A delayed row names a loading step such as "Load_textbox" and not the piece itself,
            // so the piece is worked out here; the other rows hold the piece's name directly.
            std::string piece = row.delayed ? (std::string(row.cargo) == "Load_textbox" ? "textbox" : "sandbox")
                                            : row.cargo;
            EXPECT_EQ(shown(piece.c_str()), !row.delayed) << piece;
            // The waits of 0.45 s and 0.1 s put the checks on either side of the half-second
            // delay. A piece without delay must be there from the first frame.
            runSeconds(0.45);
            EXPECT_EQ(shown(piece.c_str()), !row.delayed) << piece << " before half a second";
            runSeconds(0.1);
            EXPECT_TRUE(shown(piece.c_str())) << piece;
            int piecesShown = 0;
            for (auto& o : find("Cargo")->children()) piecesShown += o->activeSelf() ? 1 : 0;
            // Catches a level that brings its own piece and a second one along with it.
            EXPECT_EQ(piecesShown, 1);
        }
    }
}

TEST_F(LevelSetupTest, TheTablesCarryTheOddRowsAsWritten) {
    auto g = gameplay::table();
    // Level 4 turns -211 degrees (the heading of 149) and is tilted; 11 to 14 reuse earlier poses.
    EXPECT_EQ(g[4].heading.y, -211);
    // -211 + 360 = 149, so both headings describe the same direction. The angle is compared as a
    // rotation because the raw numbers differ.
    EXPECT_NEAR(sc::Quat::angle(sc::Quat::euler(g[4].heading), sc::Quat::euler({-4, 149, -2})), 0.0f, 0.01f);
    for (auto [a, b] : {std::pair{11, 1}, {12, 0}, {13, 0}, {14, 5}}) {
        EXPECT_EQ(g[a].position, g[b].position) << a;
        EXPECT_EQ(g[a].heading, g[b].heading) << a;
    }
    int tilted = 0;
    // Leaning about x or z counts as tilted, while a turn about y does not. Level 14 is among the
    // four because it copies the pose of level 5.
    for (auto& row : g) tilted += (row.heading.x != 0 || row.heading.z != 0) ? 1 : 0;
    EXPECT_EQ(tilted, 4);  // levels 4, 5, 9 and 14
    EXPECT_EQ(std::string(g[7].cargo), std::string(g[9].cargo));  // wood twice
    EXPECT_STRNE(gameplaying::table()[1].cargo, gameplaying::table()[7].cargo);  // steeelbox is not steelbox
}

// ---------------------------------------------------------------- bad data

TEST_F(LevelSetupTest, ALevelNumberOutsideTheTablesSetsUpNothingAndWritesNothing) {
    // 15 is the first number past the tables and -1 the last one before them.
    for (int bad : {15, -1, 1000}) {
        for (const char* ctl : {"gameplay", "gameplaying"}) {
            SCOPED_TRACE(std::string(ctl) + " " + std::to_string(bad));
            prefs().setInt("level_number", bad);
            // Taken after level_number is stored, so any difference found later was written by the
            // set-up.
            auto before = prefs().all();
            open(ctl, std::string(ctl) == "gameplay" ? gameTimes(kAllowances) : "");
            // Long enough for delayed cargo to appear and for the countdown to change the text, if
            // either had been started.
            runSeconds(3);
            EXPECT_EQ(levelsShown(), 0);
            for (auto& o : find("Cargo")->children()) EXPECT_FALSE(o->activeSelf()) << o->name;
            EXPECT_NEAR(sc::Vec3::distance(find("Player")->position(), {1, 2, 3}), 0.0f, 1e-5f);
            EXPECT_EQ(timerText(), "--");  // no countdown
            EXPECT_FALSE(shown("FailPanel"));
            EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
            auto after = prefs().all();
            // The sizes must agree before both lists are read with one index.
            ASSERT_EQ(after.size(), before.size());
            for (std::size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i].key, before[i].key);
                EXPECT_EQ(after[i].text, before[i].text);
            }
        }
    }
}

TEST_F(LevelSetupTest, ShortTablesInTheSceneStopTheSetUpAtTheMissingEntry) {
    prefs().setInt("level_number", 5);
    // No allowance for level 5: the level is placed but no countdown runs.
    sc::Log::clear();
    // Three allowances cover levels 0 to 2 only, so level 5 finds no entry.
    open("gameplay", gameTimes("9,9,9"));
    EXPECT_TRUE(shown("L5"));
    EXPECT_NEAR(sc::Vec3::distance(find("Player")->position(), gameplay::table()[5].position), 0.0f, 1e-4f);
    runSeconds(4);
    EXPECT_EQ(timerText(), "--");
    EXPECT_FALSE(shown("FailPanel"));
    EXPECT_FALSE(sc::Log::since(0).empty());  // reported in the log, not to the player
    // No level group 5: the vehicle is not placed, no cargo comes, no countdown.
    std::string scene = levelScene("gameplay", gameTimes(kAllowances));
    std::string cut = "\"/Levels/L5\"";
    // Puts null in place of the sixth reference. The list keeps its length of 15, so this tests an
    // empty entry and not a short list.
    scene.replace(scene.find(cut), cut.size(), "null");
    loadSceneText(scene);
    runSeconds(4);
    EXPECT_NEAR(sc::Vec3::distance(find("Player")->position(), {1, 2, 3}), 0.0f, 1e-5f);
    EXPECT_FALSE(shown("textbox"));
    EXPECT_EQ(timerText(), "--");
}

// ---------------------------------------------------------------- the countdown

TEST_F(LevelSetupTest, TheCountdownShowsTThenOneAndLosesAfterTSeconds) {
    prefs().setInt("level_number", 2);
    // Only the entry for level 2 is 3; all others are 9, so reading the wrong entry would show at
    // once.
    open("gameplay", gameTimes("9,9,3,9,9,9,9,9,9,9,9,9,9,9,9"));
    gameplay* g = controller();
    EXPECT_EQ(g->LevelTime, 3);
    EXPECT_EQ(timerText(), "--");  // before the first second: what the scene gave
    runSeconds(1.05);
    // A second passes, the text gets the current number, and then the number drops. With 3 seconds
    // the text reads 3, 2, 1 after one, two and three seconds, and 0 is never shown.
    EXPECT_EQ(timerText(), "3");
    EXPECT_EQ(g->LevelTime, 2);
    runSeconds(1.0);
    EXPECT_EQ(timerText(), "2");
    EXPECT_FALSE(shown("FailPanel"));
    runSeconds(0.9);
    EXPECT_FALSE(shown("FailPanel"));
    // 1.05 + 1.0 + 0.9 is 2.95 s, so this step crosses the third second, at which the level is
    // lost.
    runSeconds(0.1);
    EXPECT_EQ(timerText(), "1");
    EXPECT_TRUE(shown("FailPanel"));
    EXPECT_FALSE(shown("Cube"));
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.0f);
    // Time is slowed almost to a stop and not set to 0, so later code has to restore it.
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
}

TEST_F(LevelSetupTest, AnAllowanceOfZeroOrLessLosesAtOnceWithoutWritingTheText) {
    for (const char* t : {"0", "-5"}) {
        SCOPED_TRACE(t);
        prefs().setInt("level_number", 0);
        // The loss in the previous round left time nearly stopped and the sound off, and both
        // belong to the engine, not the scene.
        engine().setTimeScale(1);
        engine().audio().setVolume(1);
        open("gameplay", gameTimes(std::string(t) + ",9,9,9,9,9,9,9,9,9,9,9,9,9,9"));
        // Already true after the single frame that open runs, so the loss does not wait for a
        // first second.
        EXPECT_TRUE(shown("FailPanel"));
        EXPECT_FALSE(shown("Cube"));
        EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
        EXPECT_EQ(timerText(), "--");
    }
}

TEST_F(LevelSetupTest, TheSecondControllerNeverLosesOnTime) {
    prefs().setInt("level_number", 3);
    // Begins at half speed to prove that this controller sets the time scale back to 1 itself.
    engine().setTimeScale(0.5f);
    open("gameplaying", "");
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);
    // Longer than the 30-second allowances used for the timed controller.
    runSeconds(40);
    EXPECT_FALSE(shown("FailPanel"));
    EXPECT_TRUE(shown("Cube"));
    EXPECT_EQ(timerText(), "--");
}

TEST_F(LevelSetupTest, PuseOpensTheCargoMenuAndLeavesTimeAndVolume) {
    prefs().setInt("level_number", 0);
    open("gameplay", gameTimes(kAllowances));
    engine().setTimeScale(0.0001f);
    engine().audio().setVolume(0);
    controller()->puse();
    // Checked before the next frame, because the scene change happens there and the menu's own
    // start-up sets volume and time scale again.
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
    EXPECT_FLOAT_EQ(engine().audio().volume(), 0.0f);
    runFrames(1);
    EXPECT_EQ(engine().activeSceneName(), "ui");
}

}  // namespace
