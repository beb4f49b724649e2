// The runner's analytics commands and checks: each reads its own words (so that
// `until` finds its time limit after them), counts since `mark`, and says what
// it saw when it fails.
#include <gtest/gtest.h>

#include <string>

#include "cli/sim/script_run.h"

namespace {

using ExtAnalytics = clitest::ScriptRunTest;

TEST_F(ExtAnalytics, AnalyticsCommandsAndChecksReadTheirOwnWords) {
    struct {
        const char* text;
        int code;
        const char* fragment;
    } cases[] = {
        // `until` finds its time limit after the check's words.
        {"until event \"GameStart\" 20\n", 0, "1 passed, 0 failed"},
        {"until event \"LevelTest\" 2\n", 1, "within 2 s got no events"},
        {"until no-event \"nothing\" 1\n", 0, "1 passed, 0 failed"},
        {"wait 0.5\ncall FirebaseSetup.MyLevelEvent\nexpect event \"MyLevel\" \"LevelTest1\" 1\n", 0, "1 passed"},
        {"wait 0.5\ncall FirebaseSetup.MyLevelEvent\nexpect event \"MyLevel\" \"LevelTest1\" 2\n", 1,
         "got \"level_start\", \"MyLevel\" \"LevelTest1\" 1, \"GameStart\""},
        {"wait 0.5\ncall FirebaseSetup.MyLevelEvent\nmark\nexpect no-event \"MyLevel\"\n", 0, "1 passed"},
        {"expect event \"A\" 5\n", 2, "unexpected words after the check: 5"},
        {"expect event \"A\" \"P\"\n", 2, "the value is missing"},
        {"expect event \"A\" \"P\" x\n", 2, "an integer from -2147483648 to 2147483647, not x"},
        {"analytics deps\n", 2, "analytics deps available|NAME"},
        {"analytics dependencies available\n", 2, "analytics deps available|NAME"},
        {"analytics deps Gone\nwait 1\nexpect error \"Could not resolve all Firebase dependencies: Gone\"\n", 0,
         "1 passed"},
    };
    for (auto& c : cases) {
        EXPECT_TRUE(runSays(c.text, c.code, c.fragment));
    }
}

}  // namespace
