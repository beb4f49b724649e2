// The runner's arena extension: `move` teleports by its three forms, `drive`
// sets the player's autopilot and its style, `@player` names the vehicle the
// player drives, and the look and sound checks read the scene's settings and
// the clips played since `mark`, saying what they saw.
#include <gtest/gtest.h>

#include <string>

#include "cli/sim/script_run.h"
#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "game/game.h"
#include "platform/vehicle_kit.h"

namespace {

// `look "SKY" R G B RAIN` sets the scene's look; `sound "CLIP"` records a clip
// played; the check `autopilot "on|off careful|keyboard"` reads the player's autopilot.
void prepare(cli::Runner& runner) {
    cli::RunnerExtensions& ext = runner.extensions();
    ext.commands["look"] = [](cli::Runner& r, const cli::Args& a) {
        r.ensureLaunched();
        sc::RenderSettings& look = r.session().engine().render();
        look.skybox.path = a.at(0).text;
        look.ambientLight = {r.floatNumber(a.at(1)), r.floatNumber(a.at(2)), r.floatNumber(a.at(3)), 1};
        look.rain = r.boolean(a.at(4));
    };
    ext.commands["sound"] = [](cli::Runner& r, const cli::Args& a) {
        r.ensureLaunched();
        r.session().engine().audio().recordPlay(a.at(0).text, "probe", 0);
    };
    ext.checks["autopilot"] = [](cli::Runner&, const cli::Args& a) -> cli::CheckResult {
        const sc::VehicleKit& kit = sc::VehicleKit::instance();
        std::string got = kit.playerAutopilot() ? "on" : "off";
        got += kit.playerAutopilotStyle() == sc::AutopilotStyle::Keyboard ? " keyboard" : " careful";
        return {got == a.at(1).text, got, 2};
    };
}

class ExtArena : public clitest::ScriptRunTest {
protected:
    void SetUp() override {
        ScriptRunTest::SetUp();
        prepareRunner = prepare;
    }
};

TEST_F(ExtArena, CommandsMoveAndDrive) {
    const Case cases[] = {
        {"by, to and away",
         "move #GameLoader by 1 2 3\nexpect position #GameLoader 1 2 3\nmove #Firebase by 0 0 -4\n"
         "move #GameLoader to #Firebase\nexpect position #GameLoader 0 0 -4\nexpect rotation #GameLoader 0 0 0\n"
         "move #GameLoader away\nexpect position #GameLoader 10000 0 -4\n",
         0, "4 passed, 0 failed"},
        {"an offset adds up", "move #GameLoader by 1 0 0\nmove #GameLoader by 1 0 0\nexpect position #GameLoader 1 0 0\n",
         1, "got 2 0 0"},
        {"drive on, keyboard, off",
         "drive on\nexpect autopilot \"on careful\"\ndrive keyboard\nexpect autopilot \"on keyboard\"\n"
         "drive off\nexpect autopilot \"off careful\"\ndrive on\nexpect autopilot \"on careful\"\ndrive off\n",
         0, "4 passed, 0 failed"},
        {"drive keyboard is not careful", "drive keyboard\nexpect autopilot \"on careful\"\ndrive off\n", 1,
         "got on keyboard"},
        {"no player on the loading screen", "expect position @player 0 0 0\n", 1, "no vehicle is driven by the player"},
    };
    for (const Case& c : cases) EXPECT_TRUE(runSays(c)) << c.name;
}

TEST_F(ExtArena, LookAndSoundChecksSayWhatTheySaw) {
    const std::string look = "look \"Sky/Night\" 0.2 0.3 0.4 true\n";
    const Case cases[] = {
        {"all hold",
         "expect sky \"Sky/Night\"\nexpect ambient 0.2 0.3 0.4\nexpect ambient 0.2009 0.2991 0.4\nexpect rain true\n",
         0, "4 passed, 0 failed"},
        {"another sky", "expect sky \"Sky/Day\"\n", 1, "got \"Sky/Night\""},
        {"red off", "expect ambient 0.202 0.3 0.4\n", 1, "got 0.2"},
        {"blue off", "expect ambient 0.2 0.3 0.398\n", 1, "got 0.2"},
        {"no rain", "expect rain false\n", 1, "expected rain false got true"},
        {"played since the mark",
         "sound \"a.ogg\"\nsound \"b.ogg\"\nsound \"a.ogg\"\nexpect played \"a.ogg\" == 2\nexpect played \"b.ogg\" == 1\n"
         "mark\nexpect played \"a.ogg\" == 0\nsound \"a.ogg\"\nexpect played \"a.ogg\" >= 1\n"
         "expect played \"a.ogg\" > 1\n",
         1, ":11: expected played \"a.ogg\" > 1 got 1", "4 passed, 1 failed"},
    };
    for (const Case& c : cases) EXPECT_TRUE(runSays(c, look)) << c.name;
}

TEST_F(ExtArena, MalformedLinesStopTheScript) {
    const char* usage = "move TARGET to TARGET2 | move TARGET by X Y Z | move TARGET away";
    const Case cases[] = {
        {"move alone", "move #GameLoader\n", 2, usage},
        {"by two numbers", "move #GameLoader by 1 2\n", 2, usage},
        {"to nothing", "move #GameLoader to\n", 2, usage},
        {"away too far", "move #GameLoader away 5\n", 2, usage},
        {"a quoted how", "move #GameLoader \"to\" #Firebase\n", 2, usage},
        {"to no object", "move #GameLoader to #Nowhere\n", 2, "no object is named \"Nowhere\""},
        {"drive", "drive fast\n", 2, "drive on|keyboard|off"},
        {"drive quoted", "drive \"on\"\n", 2, "drive on|keyboard|off"},
        {"sky", "expect sky\n", 2, "sky \"ASSET\""},
        {"ambient", "expect ambient 1 1\n", 2, "ambient R G B"},
        {"rain", "expect rain\n", 2, "rain true|false"},
        {"played", "expect played \"a.ogg\" about 1\n", 2, "played \"CLIP\" OP N"},
    };
    for (const Case& c : cases) EXPECT_TRUE(runSays(c)) << c.name;
}

}  // namespace
