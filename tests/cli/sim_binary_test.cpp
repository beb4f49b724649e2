// Runs the real `sandcrest` binary on small scripts and checks its exit codes and output.
#include <gtest/gtest.h>

#include "support/sandcrest_binary.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ProcessRun = testing_support::BinaryRun;
ProcessRun sandcrest(const std::string& args) { return testing_support::runSandcrest(args); }

// The process id keeps test programs running at once apart, and the random number keeps apart the
// tests within one program.
std::filesystem::path tempDir() {
    auto d = std::filesystem::temp_directory_path() /
             ("sandcrest-cli-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(d);
    return d;
}

class SimBinary : public ::testing::Test {
protected:
    void SetUp() override { dir = tempDir(); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Returns the path without quotes, unlike a quoted argument, so the temporary folder's own
    // path must hold no spaces when it is joined into a command line.
    std::string script(const std::string& name, const std::string& text) {
        auto p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    std::filesystem::path dir;
};

TEST_F(SimBinary, ExitCodesAndTheLinesTheyName) {
    struct {
        const char* text;
        int code;
        const char* fragment;
    } cases[] = {
        {"expect scene 0\n", 0, "1 passed, 0 failed"},
        {"wait 0.1\nexpect scene 3\nexpect scene 0\n", 1, "s.scn:2: expected scene 3 got 0 \"Launch\""},
        {"wait 0.1\nwiat 1\n", 2, "s.scn:2: unknown command \"wiat\""},
        {"wait x\n", 2, "s.scn:1: a number, not x"},
        {"expect NoSuchType.field == 1\n", 2, "s.scn:1: unknown type \"NoSuchType\""},
        {"press #Nowhere\n", 2, "s.scn:1: #Nowhere: no object is named \"Nowhere\""},
        {"call ArenaLoadingGame.Nope\n", 2, "has no handler \"Nope\""},
        {"expect text #Title \"open\n", 2, "s.scn:1: unterminated string"},
    };
    for (auto& c : cases) {
        ProcessRun r = sandcrest("sim --quiet " + script("s.scn", c.text));
        EXPECT_EQ(r.code, c.code) << c.text << r.out;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << c.text << r.out;
        // The summary is always the last line.
        EXPECT_NE(r.out.rfind(" passed, "), std::string::npos) << r.out;
    }
}

// The last line does two jobs: it shows that the script went on after the failed press, and that
// the pause button did not act, as time still runs at scale 1.
TEST_F(SimBinary, PressOnAHiddenButtonCountsAsAFailedExpectationAndGoesOn) {
    ProcessRun r = sandcrest("sim --quiet " + script("s.scn", "load \"Lab\"\nhide #PauseButton\npress #PauseButton\nexpect timescale == 1\n"));
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("s.scn:3: expected press #PauseButton on a visible button got not visible"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 passed, 1 failed"), std::string::npos) << r.out;
}

// The button here is visible itself but lies under something else, so the message differs from the
// one for a hidden button and tells the author what is in the way.
TEST_F(SimBinary, PressUnderACoverFailsAndNamesTheCover) {
    // The app-open cover, from the persistent ads object, lies over the menu that came after it.
    ProcessRun r = sandcrest("sim --quiet " + script("s.scn", "pref set First1 int 1\nuntil scene \"Main\" 30\nframes 1\n"
                                                              "call AdmobAdsManager.showLoading\npress #MainPlay\n"
                                                              "expect visible MainMenu.Main_Pannel true\n"));
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("s.scn:5: expected press #MainPlay on a button in sight got covered by AppOpenLoading"),
              std::string::npos)
        << r.out;
    // The two passes are the wait for Main and the last check, which finds the menu's main panel
    // still open after the refused press.
    EXPECT_NE(r.out.find("2 passed, 1 failed"), std::string::npos) << r.out;
}

// Three processes share one folder: one writes a key of each kind, one reads them back through the
// game, and one lists them with `prefs`.
TEST_F(SimBinary, SavedKeysSurviveASecondRunOnTheSameDataFolder) {
    std::string data = (dir / "data").string();
    ProcessRun first = sandcrest("sim --quiet --data-dir " + data + " " +
                          script("a.scn", "pref set \"Sound\" float 0.35\npref set \"PlayerName\" string \"Ann\"\n"
                                          "pref set \"TotalCoins\" int 350\nwait 0.1\n"));
    ASSERT_EQ(first.code, 0) << first.out;
    // A key that was not saved reads as 0 instead of failing. The comparison with 0.35 allows for
    // the float: the nearest float is about 0.34999999, not 0.35 itself.
    ProcessRun second = sandcrest("sim --quiet --data-dir " + data + " " +
                           script("b.scn", "expect pref \"Sound\" == 0.35\nexpect pref \"PlayerName\" == \"Ann\"\n"
                                           "expect pref \"TotalCoins\" == 350\nexpect pref \"Never\" == 0\n"));
    EXPECT_EQ(second.code, 0) << second.out;
    ProcessRun prefs = sandcrest("prefs --data-dir " + data);
    EXPECT_EQ(prefs.code, 0);
    EXPECT_NE(prefs.out.find("PlayerName string Ann"), std::string::npos) << prefs.out;
    EXPECT_NE(prefs.out.find("TotalCoins int 350"), std::string::npos) << prefs.out;
    // The listing gives the short form of the float, not the digits of its exact value.
    EXPECT_NE(prefs.out.find("Sound float 0.35"), std::string::npos) << prefs.out;
}

// One second at the default rate is 60 frames, so both figures can be fixed. The text stops at
// "wall " because real time differs from run to run. A script without checks gives 0 passed, 0
// failed and exit code 0.
TEST_F(SimBinary, StatsLineComesBeforeTheSummary) {
    ProcessRun r = sandcrest("sim --quiet --stats " + script("s.scn", "wait 1\n"));
    ASSERT_EQ(r.code, 0) << r.out;
    auto stats = r.out.find("stats: frames 60, simulated 1.000 s, wall ");
    auto summary = r.out.find("0 passed, 0 failed");
    ASSERT_NE(stats, std::string::npos) << r.out;
    // Smaller offset means earlier in the output.
    EXPECT_LT(stats, summary);
}

TEST_F(SimBinary, HelpDocumentsTheCommands) {
    ProcessRun main = sandcrest("--help");
    EXPECT_EQ(main.code, 0);
    for (const char* w : {"play", "sim", "prefs", "--data-dir"}) EXPECT_NE(main.out.find(w), std::string::npos) << w;
    ProcessRun sim = sandcrest("sim --help");
    for (const char* w : {"--seed", "--fps", "--quiet", "--stats", "until CHECK", "log-order", "@player"})
        EXPECT_NE(sim.out.find(w), std::string::npos) << w;
    EXPECT_EQ(sandcrest("sim --fps 0 x.scn").code, 2);
    EXPECT_EQ(sandcrest("sim --bogus x.scn").code, 2);
    EXPECT_EQ(sandcrest("sim").code, 2);
}

}  // namespace
