// The runner's `video` commands and checks on the second network's stand-in,
// asked directly by a script command `sdk` (as the game would ask it): the
// set-up lines script what the stand-in answers, the checks count its calls
// since `mark` and say what they saw, and a malformed line stops the script.
#include <gtest/gtest.h>

#include <string>

#include "cli/sim/script_run.h"
#include "game/game.h"
#include "platform/sim/sim_video_ads.h"

namespace {

// `sdk init "ID" B | load "P" | show "P" | banner-load "P" | banner-show "P" | banner-hide`.
void sdkCommand(cli::Runner& r, const cli::Args& a) {
    r.ensureLaunched();
    sc::SimVideoAds& video = r.session().video();
    const std::string& what = a.at(0).text;
    if (what == "init") video.Initialize(a.at(1).text, r.boolean(a.at(2)), {});
    else if (what == "load") video.Load(a.at(1).text, {});
    else if (what == "show") video.Show(a.at(1).text, {});
    else if (what == "banner-load") video.BannerLoad(a.at(1).text, {});
    else if (what == "banner-show") video.BannerShow(a.at(1).text, {});
    else if (what == "banner-hide") video.BannerHide(false);
    else r.fail("sdk: no such call " + what);
}

class ExtVideo : public clitest::ScriptRunTest {
protected:
    void SetUp() override {
        ScriptRunTest::SetUp();
        prepareRunner = [](cli::Runner& runner) { runner.extensions().commands["sdk"] = sdkCommand; };
    }
};

TEST_F(ExtVideo, ChecksCountSinceTheMarkAndSayWhatTheySaw) {
    const Case cases[] = {
        {"nothing asked yet",
         "expect video inits == 0\nexpect video initialized false\nexpect video showing none\n"
         "expect video banner hidden\n",
         0, "4 passed, 0 failed"},
        {"no initialisation to read", "expect video game-id \"g\"\nexpect video test-mode true\n", 1,
         "got no initialisation", "0 passed, 2 failed"},
        {"the last initialisation's arguments",
         "sdk init \"g1\" true\nsdk init \"g2\" false\nexpect video inits == 2\nexpect video game-id \"g2\"\n"
         "expect video test-mode false\nexpect video game-id \"g1\"\n",
         1, ":6: expected video game-id \"g1\" got \"g2\"", "3 passed, 1 failed"},
        {"counts start again at the mark",
         "sdk init \"g\" true\nsdk load \"A\"\nmark\nexpect video inits == 0\nexpect video loads \"A\" == 0\n"
         "sdk load \"A\"\nsdk load \"B\"\nexpect video loads \"A\" == 1\nexpect video loads \"B\" <= 1\n"
         "expect video loads \"B\" > 1\n",
         1, ":10: expected video loads \"B\" > 1 got 1", "4 passed, 1 failed"},
        {"loads follow the queue, then the default",
         "video latency 0\nvideo \"A\" nofill fill\nvideo default \"B\" nofill\nsdk init \"g\" false\nframes 3\n"
         "expect video initialized true\n"
         "sdk load \"A\"\nframes 3\nexpect video loaded \"A\" false\n"
         "sdk load \"A\"\nframes 3\nexpect video loaded \"A\" true\n"
         "sdk load \"B\"\nframes 3\nexpect video loaded \"B\" false\n",
         0, "4 passed, 0 failed"},
        {"a show stays on screen until finished",
         "video latency 0\nvideo length off\nsdk init \"g\" false\nframes 3\nsdk load \"A\"\nframes 3\n"
         "sdk show \"A\"\nframes 3\nexpect video shows \"A\" == 1\nexpect video showing \"A\"\nvideo finish\nframes 3\n"
         "expect video showing none\nvideo finish\n",
         1, ":14: expected video finish on a placement on screen got nothing on screen", "3 passed, 1 failed"},
        {"a failed initialisation",
         "video latency 0\nvideo init fail\nsdk init \"g\" false\nframes 3\nexpect video initialized true\n", 1,
         "expected video initialized true got false"},
        {"a banner shown before it has loaded shows nothing",
         "video latency 0\nvideo \"Banner\" nofill\nsdk init \"g\" false\nframes 3\nsdk banner-load \"Banner\"\nframes 3\n"
         "sdk banner-show \"Banner\"\nframes 3\nexpect video banner shown\n",
         1, "expected video banner shown got hidden"},
        {"the banner",
         "video latency 0\nsdk init \"g\" false\nframes 3\nsdk banner-load \"Banner\"\nframes 3\n"
         "sdk banner-show \"Banner\"\nframes 3\nexpect video banner shown\nsdk banner-hide\nframes 3\n"
         "expect video banner hidden\nexpect video banner-loads == 1\nexpect video banner-shows == 1\n"
         "expect video banner-hides == 1\nexpect video banner shown\n",
         1, "5 passed, 1 failed"},
    };
    for (const Case& c : cases) EXPECT_TRUE(runSays(c)) << c.name;
}

TEST_F(ExtVideo, MalformedLinesStopTheScript) {
    const Case cases[] = {
        {"no words", "video\n", 2, "video init|latency|length|show|default|finish|click|PLACEMENT ..."},
        {"init", "video init maybe\n", 2, "ok or fail, not maybe"},
        {"latency", "video latency -1\n", 2, "a latency cannot be negative"},
        {"length", "video length -1\n", 2, "a show length cannot be negative"},
        {"show", "video show completed sideways\n", 2, "completed, skipped, unknown or failed, not sideways"},
        {"quoted show outcome", "video show \"completed\"\n", 2, "completed, skipped, unknown or failed, not completed"},
        {"fill", "video \"A\" fill maybe\n", 2, "fill or nofill, not maybe"},
        {"default", "video default \"A\"\n", 2, "video default PLACEMENT fill|nofill"},
        {"finish with words", "video finish now\n", 2, "video finish | video click"},
        {"operator", "expect video inits about 1\n", 2, "an operator (== != < <= > >=), not about"},
        {"banner state", "expect video banner up\n", 2, "shown or hidden, not up"},
        {"unknown check", "expect video nothing\n", 2, "unknown video check \"nothing\""},
        {"words past the check", "expect video inits == 1 5 6\n", 2, "video inits OP N"},
    };
    for (const Case& c : cases) EXPECT_TRUE(runSays(c.text, c.code, c.fragment)) << c.name;
}

}  // namespace
