// The runner's own commands: a press a player could not make is a failed
// expectation that names why, the commands do what they say to the session,
// and a malformed line stops the script with the reason.
#include <gtest/gtest.h>

#include <string>

#include "cli/sim/script_run.h"

namespace {

using BuiltinCommands = clitest::ScriptRunTest;

TEST_F(BuiltinCommands, PressOnAHiddenButtonCountsAsAFailedExpectationAndGoesOn) {
    EXPECT_EQ(run("load \"Lab\"\nhide #PauseButton\npress #PauseButton\nexpect timescale == 1\n"), 1) << out;
    EXPECT_NE(out.find("s.scn:3: expected press #PauseButton on a visible button got not visible"), std::string::npos)
        << out;
    EXPECT_NE(out.find("1 passed, 1 failed"), std::string::npos) << out;
}

TEST_F(BuiltinCommands, PressUnderACoverFailsAndNamesTheCover) {
    // The app-open cover, from the persistent ads object, lies over the menu that came after it.
    EXPECT_EQ(run("pref set First1 int 1\nuntil scene \"Main\" 30\nframes 1\n"
                  "call AdmobAdsManager.showLoading\npress #MainPlay\n"
                  "expect visible MainMenu.Main_Pannel true\n"),
              1)
        << out;
    EXPECT_NE(out.find("s.scn:5: expected press #MainPlay on a button in sight got covered by AppOpenLoading"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("2 passed, 1 failed"), std::string::npos) << out;
}

TEST_F(BuiltinCommands, EachCommandActsOnTheSession) {
    struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"hide, show", "hide #Title\nexpect active #Title false\nshow #Title\nexpect active #Title true\n"},
        {"set", "set Constantss.isGamePaused true\nexpect Constantss.isGamePaused == true\n"
                "set Constantss.isGamePaused false\nexpect Constantss.isGamePaused == false\n"},
        {"set an enum", "set MediationHandler.iAdStatus Loaded\nexpect MediationHandler.iAdStatus == Loaded\n"
                        "set MediationHandler.iAdStatus NotLoaded\n"},
        {"pref", "pref set I int 7\npref set F float 0.25\npref set S string \"a b\"\n"
                 "expect pref I == 7\nexpect pref F == 0.25\nexpect pref S == \"a b\"\n"},
        {"load by name and index", "load \"Lab\"\nexpect scene \"Lab\"\nload 0\nexpect scene 0\n"},
        {"frames", "frames 0\nexpect scene 0\n"},
    };
    for (const auto& c : cases) EXPECT_TRUE(runSays(c.text, 0, " 0 failed")) << c.name;
}

TEST_F(BuiltinCommands, MalformedLinesStopTheScriptWithTheReason) {
    struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"wait", "\"wait\" takes 1 argument(s), got 0"},
        {"mark now", "\"mark\" takes 0 argument(s), got 1"},
        {"key space", "key escape|p, not space"},
        {"key \"p\"", "key escape|p, not p"},
        {"press #Title", "#Title has no button"},
        {"slide #Title 0.5", "#Title has no slider"},
        {"type #Title \"x\"", "#Title has no input field"},
        {"call ArenaLoadingGame", "call needs Type.Method, not ArenaLoadingGame"},
        {"call #Title.Nothing", "#Title names no component"},
        {"call ArenaLoadingGame.Nothing", "ArenaLoadingGame has no handler \"Nothing\""},
        {"set Constantss.isGamePaused", "set TARGET-FIELD V"},
        {"set Constantss.isGamePaused true false", "set takes one value"},
        {"set Constantss.isGamePaused maybe", "maybe"},
        {"override #Title.x 1", "override takes Type.field or Type.field[i]"},
        {"override NoType.x 1", "unknown type \"NoType\""},
        {"override Constantss.nope 1", "Constantss has no field \"nope\""},
        {"set MediationHandler.iAdStatus Maybe", "one of NotLoaded, "},
        {"load \"Nowhere\"", "no scene is named \"Nowhere\""},
        {"load 99", "no scene has build index 99"},
        {"load -1", "no scene has build index -1"},
        {"pref set K long 1", "int, float or string, not long"},
        {"pref get K int 1", "pref set KEY int|float|string V"},
        {"net wifi", "net none|carrier|lan"},
        {"app quit", "app pause|resume"},
        {"clock 5", "clock +S"},
        {"clock +-1", "the clock only moves forward"},
        {"random", "random N..."},
    };
    for (const auto& c : cases) EXPECT_TRUE(runSays(std::string(c.line) + "\nexpect scene 0\n", 2, c.reason));
}

}  // namespace
