// The runner's own checks: each holds or fails on what the session shows and
// says what it saw; a saved float compares in float precision, a string only
// with == or !=; the log checks look at whole lines or line starts since
// `mark`; `expect uncovered` fails on a visible widget under a banner, with
// where both are, and on a hidden widget as not visible.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/sim/runner.h"
#include "cli/sim/script_run.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/ui/canvas_layout.h"
#include "game/game.h"

namespace {

TEST(RunnerCoverCheck, AWidgetUnderABannerOrHiddenIsNotUncovered) {
    const auto dir = sc::makeTempDataDir();
    const auto script = dir / "s.scn";
    std::ofstream(script) << "until scene \"Main\" 15\n"
                             "frames 2\n"
                             "expect uncovered #ProfileClose\n"
                             "press #ProfileClose\n"
                             "expect visible #ProfileClose false\n"
                             "expect uncovered #ProfileClose\n";
    cli::RunnerOptions o;
    o.contentDir = SANDCREST_CONTENT_DIR;
    o.quiet = true;
    o.summary = false;
    // A banner over the whole screen, put back after every frame whatever the ads show.
    const sc::CanvasLayout::Cover everything{0.5f, 1, 0, sc::UiRect::kCanvasH};  // full width, full height
    o.onFrame = [&](game::GameSession& session) { session.engine().canvasLayout().setCovers({everything}); };
    int code = 0;
    testing::internal::CaptureStdout();
    {
        cli::Runner runner(o);
        code = runner.run({script.string()});
    }
    const std::string out = testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(code, 1) << out;
    const std::string s = script.string();
    EXPECT_NE(out.find(s + ":3: expected uncovered #ProfileClose got under a banner at 0 0 1280x720 (widget at "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(s + ":6: expected uncovered #ProfileClose got not visible\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(s + ":5:"), std::string::npos) << out;
}

// Scripts with a command `say info|error "TEXT"` that writes a line to the log.
class BuiltinChecks : public clitest::ScriptRunTest {
protected:
    ::testing::AssertionResult says(const std::string& script, int code, const std::string& fragment) {
        return runSays(script, code, fragment, [](cli::Runner& runner) {
            runner.extensions().commands["say"] = [](cli::Runner& r, const cli::Args& a) {
                r.ensureLaunched();
                if (a.at(0).text == "error") sc::Log::error(a.at(1).text);
                else sc::Log::info(a.at(1).text);
            };
        });
    }
};

struct CheckCase {
    const char* text;
    int code;
    const char* fragment;
};

TEST_F(BuiltinChecks, SavedKeysCompareByWhatTheyHold) {
    const CheckCase cases[] = {
        {"pref set F float 0.1\nexpect pref F == 0.1\n", 0, "1 passed, 0 failed"},  // 0.1 as a float holds it
        {"pref set F float 0.1\nexpect pref F > 0.1\n", 1, "got 0.1"},
        {"pref set I int 3\nexpect pref I >= 3\nexpect pref I < 3\n", 1, ":3: expected pref I < 3 got 3\n1 passed, 1 failed"},
        {"pref set S string \"a\"\nexpect pref S == \"b\"\n", 1, "got \"a\""},
        {"pref set S string \"a\"\nexpect pref S != \"b\"\n", 0, "1 passed, 0 failed"},
        {"pref set S string \"a\"\nexpect pref S < \"b\"\n", 2, "strings compare with == or != only"},
        {"expect pref Absent == \"\"\nexpect pref Absent == 0\n", 0, "2 passed, 0 failed"},
        {"expect pref Absent == \"x\"\n", 1, "got \"\""},
        {"expect pref I about 3\n", 2, "a comparison (== != < <= > >=), not about"},
    };
    for (const CheckCase& c : cases) EXPECT_TRUE(runSays(c.text, c.code, c.fragment));
}

TEST_F(BuiltinChecks, LogChecksReadWholeLinesOrStartsSinceTheMark) {
    // The log is the process's: the window starts at this run's own lines.
    const std::string said = "mark\nsay info \"alpha one\"\nsay info \"alpha one\"\nsay error \"beta two\"\n";
    const CheckCase cases[] = {
        {"expect log \"alpha one\"\nexpect log-prefix \"alpha\"\nexpect error \"beta two\"\n"
         "expect error-prefix \"beta\"\nexpect no-log \"alpha\"\nexpect no-log-prefix \"gamma\"\n",
         0, "6 passed, 0 failed"},
        {"expect log \"alpha\"\n", 1, "expected log \"alpha\" got no such line"},
        {"expect error \"alpha one\"\n", 1, "got no such line"},
        {"expect no-log \"alpha one\"\n", 1, "got \"alpha one\""},
        {"expect no-log-prefix \"beta\"\n", 1, "got \"beta two\""},
        {"expect log-count \"alpha one\" 2\n", 0, "1 passed, 0 failed"},
        {"expect log-count \"alpha one\" 3\n", 1, "got 2"},
        {"expect log-order \"alpha\" \"beta\"\n", 0, "1 passed, 0 failed"},
        {"expect log-order \"beta\" \"alpha\"\n", 1, "got missing or out of order from \"alpha\""},
        {"expect log-order \"alpha\"\n", 2, "log-order needs at least two quoted line starts"},
        {"mark\nexpect no-log \"alpha one\"\nexpect log-count \"alpha one\" 0\n", 0, "2 passed, 0 failed"},
    };
    for (const CheckCase& c : cases) EXPECT_TRUE(says(said + c.text, c.code, c.fragment));
}

TEST_F(BuiltinChecks, EachCheckSaysWhatItSaw) {
    const CheckCase cases[] = {
        {"expect scene \"Launch\"\nexpect scene 0\n", 0, "2 passed, 0 failed"},
        {"expect scene \"Main\"\n", 1, "got 0 \"Launch\""},
        {"hide #Canvas\nexpect active #Title true\nexpect visible #Title false\n", 0, "2 passed, 0 failed"},
        {"hide #Canvas\nexpect visible #Title true\n", 1, "expected visible #Title true got false"},
        {"expect text #Title \"SANDCREST\"\n", 0, "1 passed, 0 failed"},
        {"expect text #Title \"DUNES\"\n", 1, "got \"SANDCREST\""},
        {"expect text #Canvas \"x\"\n", 2, "#Canvas has no text or input field"},
        {"expect interactable #Title true\n", 2, "#Title has no button, slider or input field"},
        {"expect slider #Title 1\n", 2, "#Title has no slider"},
        {"expect image #Title \"x\"\n", 2, "#Title has no image"},
        {"expect timescale == 1\nexpect volume <= 1\n", 0, "2 passed, 0 failed"},
        {"expect timescale > 1\n", 1, "expected timescale > 1 got 1"},
        {"expect audio-paused true\n", 1, "got false"},
        {"expect url \"https://sandcrest.example/\"\n", 1, "got no address opened"},
        {"expect file \"nothing.txt\" exists\n", 1, "got absent"},
        {"expect file \"nothing.txt\" absent\n", 0, "1 passed, 0 failed"},
        {"expect file \"nothing.txt\" there\n", 2, "exists or absent, not there"},
        {"expect quit\n", 1, "got still running"},
        {"expect visible #Nowhere true\n", 1, "no object is named \"Nowhere\""},
        {"expect Constantss.isGamePaused == false\nexpect Constantss.isGamePaused != true\n", 0, "2 passed, 0 failed"},
        {"expect Constantss.isGamePaused < true\n", 2, "booleans compare with == or != only"},
        {"expect Constantss.isGamePaused about true\n", 2, "unknown check \"Constantss.isGamePaused\""},
    };
    for (const CheckCase& c : cases) EXPECT_TRUE(runSays(c.text, c.code, c.fragment));
}

}  // namespace
