// Runs the real `sandcrest` binary, end to end, on small scripts and command
// lines: the exit codes and the lines it prints, what a second run on the same
// data folder finds, the ad policy and data folder entries it is given, and the
// names from outside that it prints. (The process's own set-up is tested in
// cli/process_setup_test.cpp, the program's command line in cli/main_test.cpp.)
#include <gtest/gtest.h>

#include "support/sandcrest_binary.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ProcessRun = testing_support::BinaryRun;
ProcessRun sandcrest(const std::string& args) { return testing_support::runSandcrest(args); }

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
        // Times, counts and saved floats out of their range are script errors, not empty passes.
        {"wait 1e300\n", 2, "s.scn:1: a time from 0 to 86400 s, not 1e300"},
        {"wait 0.1\nwait -0.5\n", 2, "s.scn:2: a time from 0 to 86400 s, not -0.5"},
        {"until scene 3 1e300\n", 2, "s.scn:1: a time from 0 to 86400 s, not 1e300"},
        {"until scene 3 -2\n", 2, "s.scn:1: a time from 0 to 86400 s, not -2"},
        {"frames -1\n", 2, "s.scn:1: a frame count from 0 to 5184000, not -1"},
        {"frames 2000000000\n", 2, "s.scn:1: a frame count from 0 to 5184000, not 2000000000"},
        {"pref set X float 1e39\n", 2, "s.scn:1: a number a float can hold, not 1e39"},
        {"pref set X float 1e400\n", 2, "s.scn:1: a number, not 1e400"},
        {"until scene 3 0\n", 1, "within 0 s got 0 \"Launch\""},
        // One plain grammar of numbers: what the C library would also take is a malformed line.
        {"wait 0x10\n", 2, "s.scn:1: a number, not 0x10 (digits with an optional minus, fraction and exponent"},
        {"wait inf\n", 2, "s.scn:1: a number, not inf ("},
        {"wait nan\n", 2, "s.scn:1: a number, not nan ("},
        {"wait +1\n", 2, "s.scn:1: a number, not +1 ("},
        {"wait .5\n", 2, "s.scn:1: a number, not .5 ("},
        {"wait 1.\n", 2, "s.scn:1: a number, not 1. ("},
        {"wait 1e\n", 2, "s.scn:1: a number, not 1e ("},
        {"wait \" 1\"\n", 2, "s.scn:1: a number, not \" 1\""},
        {"wait 1_0\n", 2, "s.scn:1: a number, not 1_0 ("},
        {"clock ++5\n", 2, "s.scn:1: a number, not +5 ("},
        {"frames 0x10\n", 2, "s.scn:1: an integer from -2147483648 to 2147483647, not 0x10 (digits with an optional minus)"},
        {"frames 1e3\n", 2, "s.scn:1: an integer from -2147483648 to 2147483647, not 1e3 (digits"},
        {"frames 2.0\n", 2, "s.scn:1: an integer from -2147483648 to 2147483647, not 2.0 (digits"},
        {"frames +2\n", 2, "s.scn:1: an integer from -2147483648 to 2147483647, not +2 (digits"},
        {"pref set X float 1e400\n", 2, "s.scn:1: a number, not 1e400 (past the range of a number)"},
        // The plain forms all hold.
        {"wait 0.5e-1\nwait 1E+1\nwait -0\nframes -0\nframes 007\npref set X float -2.5E2\nexpect pref X == -250\n", 0,
         "1 passed, 0 failed"},
    };
    for (auto& c : cases) {
        ProcessRun r = sandcrest("sim --quiet " + script("s.scn", c.text));
        EXPECT_EQ(r.code, c.code) << c.text << r.out;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << c.text << r.out;
        // The summary is always the last line.
        EXPECT_NE(r.out.rfind(" passed, "), std::string::npos) << r.out;
    }
}

TEST_F(SimBinary, SavedKeysSurviveASecondRunOnTheSameDataFolder) {
    std::string data = (dir / "data").string();
    ProcessRun first = sandcrest("sim --quiet --data-dir " + data + " " +
                          script("a.scn", "pref set \"Sound\" float 0.35\npref set \"PlayerName\" string \"Ann\"\n"
                                          "pref set \"TotalCoins\" int 350\nwait 0.1\n"));
    ASSERT_EQ(first.code, 0) << first.out;
    ProcessRun second = sandcrest("sim --quiet --data-dir " + data + " " +
                           script("b.scn", "expect pref \"Sound\" == 0.35\nexpect pref \"PlayerName\" == \"Ann\"\n"
                                           "expect pref \"TotalCoins\" == 350\nexpect pref \"Never\" == 0\n"));
    EXPECT_EQ(second.code, 0) << second.out;
    ProcessRun prefs = sandcrest("prefs --data-dir " + data);
    EXPECT_EQ(prefs.code, 0);
    EXPECT_NE(prefs.out.find("PlayerName string Ann"), std::string::npos) << prefs.out;
    EXPECT_NE(prefs.out.find("TotalCoins int 350"), std::string::npos) << prefs.out;
    EXPECT_NE(prefs.out.find("Sound float 0.35"), std::string::npos) << prefs.out;
}

TEST_F(SimBinary, AdPolicyFromTheCommandLine) {
    const std::string interstitialHeldBack = script("s.scn",
        "override AdmobAdsManager.enableTestAds false\nload \"Lab\"\nuntil MediationHandler.iAdStatus == Loaded 3\n"
        "call AdmobAdsManager.ShowInterstitial\nuntil ad none 3\nframes 2\nuntil MediationHandler.iAdStatus == Loaded 3\n"
        "mark\ncall AdmobAdsManager.ShowInterstitial\nframes 1\nexpect ad none\n");
    const std::string on = script("on.json", R"({"enabled": true, "minInterstitialInterval": 600})");
    ProcessRun held = sandcrest("sim --quiet --ad-policy " + on + " " + interstitialHeldBack);
    EXPECT_EQ(held.code, 0) << held.out;
    ProcessRun off = sandcrest("sim --quiet " + interstitialHeldBack);
    EXPECT_EQ(off.code, 1) << "without the policy the second interstitial shows";
}

// A policy file named on the command line that cannot be read or parsed is a
// mistake on the command line: one line and exit 2, by `sim` and `play` alike.
TEST_F(SimBinary, ANamedAdPolicyThatCannotBeReadIsACommandLineMistake) {
    const std::string s = script("s.scn", "wait 0.1\n");
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.json");
    const std::string big = script("big.json", "{\"enabled\": true, \"pad\": \"" + std::string(70000, 'x') + "\"}");
    struct {
        std::string file;
        std::string why;
    } cases[] = {
        {(dir / "none.json").string(), "No such file or directory"},
        {(dir / "folder.json").string(), "not a regular file (a folder)"},
        {(dir / "pipe.json").string(), "not a regular file (a pipe)"},
        {big, "larger than the cap of 65536 bytes"},
        {script("bad.json", "{\"enabled\": tru"), "not a JSON object"},
    };
    for (const auto& c : cases) {
        for (const std::string command : {"sim", "play"}) {
            const std::string args = command == "sim" ? "sim --ad-policy " + c.file + " " + s
                                                      : "play --ad-policy " + c.file + " --script " + s;
            ProcessRun r = testing_support::runSandcrestAfter("timeout 30", args);
            EXPECT_EQ(r.code, 2) << args << ": " << r.out;
            EXPECT_EQ(r.out, "sandcrest " + command + ": --ad-policy: " + c.file + ": " + c.why + " (see sandcrest " +
                                 command + " --help)\n")
                << args;
        }
    }
}

// What sits in the data folder where a file belongs never stops a run: a folder
// named consent.json used to abort the start, a pipe in its place or in
// analytics.jsonl's used to hang it. Each is one warning, and the run goes on.
TEST_F(SimBinary, ADataFolderEntryThatIsNoRegularFileIsAWarningNotAStop) {
    const std::string s = script("s.scn", "wait 0.5\ncall FirebaseSetup.MyLevelEvent\nexpect event \"GameStart\"\n");
    struct {
        const char* name;
        bool pipe;
        const char* warning;
    } cases[] = {
        {"consent.json", false, "consent.json is refused: not a regular file (a folder); it is taken as missing"},
        {"consent.json", true, "consent.json is refused: not a regular file (a pipe); it is taken as missing"},
        {"analytics.jsonl", true, "analytics.jsonl (not a regular file (a pipe)); events are kept in memory only"},
    };
    for (const auto& c : cases) {
        const auto data = dir / "data";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        if (c.pipe) {
            ASSERT_EQ(::mkfifo((data / c.name).c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(data / c.name);
        }
        ProcessRun r = testing_support::runSandcrestAfter("timeout 30", "sim --data-dir " + data.string() + " " + s);
        EXPECT_EQ(r.code, 0) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find(c.warning), std::string::npos) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find("1 passed, 0 failed"), std::string::npos) << c.name << ": " << r.out;
    }
}

TEST_F(SimBinary, StatsLineComesBeforeTheSummary) {
    ProcessRun r = sandcrest("sim --quiet --stats " + script("s.scn", "wait 1\n"));
    ASSERT_EQ(r.code, 0) << r.out;
    auto stats = r.out.find("stats: frames 60, simulated 1.000 s, wall ");
    auto summary = r.out.find("0 passed, 0 failed");
    ASSERT_NE(stats, std::string::npos) << r.out;
    EXPECT_LT(stats, summary);
}

// A name from outside (a file's, an argument's) is quoted in the lines the
// commands print; a newline or an escape sequence in it is shown escaped, never
// a line of its own or a colour on the terminal.
TEST_F(SimBinary, ANameHoldingControlCharactersForgesNoLine) {
    const std::string evil = "evil\x1b[31m\nsandcrest: forged\x07";
    const std::string quoted = "'" + (dir / evil).string() + "'";
    const std::string failing = "'" + script(evil + ".scn", "expect timescale == 2\n") + "'";
    struct {
        std::string before, args;
        bool fails = true;
    } cases[] = {
        {"", "sim " + quoted},
        {"", "sim --quiet " + failing},
        {"", "sim --seed " + quoted + " x.scn"},
        {"", "sim --ad-policy " + quoted + " x.scn"},
        {"", "prefs " + quoted},
        {"", "adlab --market " + quoted},
        {"", "adlab --sessions 1 --rows " + quoted + "/rows.jsonl"},
        {"", "help " + quoted},
        // The demo's closing line names the log in the data folder.
        {"env -u DISPLAY -u WAYLAND_DISPLAY SANDCREST_DATA_DIR=" + quoted, "play", false},
    };
    for (const auto& [before, args, fails] : cases) {
        ProcessRun r = testing_support::runSandcrestAfter(before, args);
        EXPECT_EQ(r.code != 0, fails) << args << "\n" << r.out;
        EXPECT_NE(r.out.find("evil\\x1b[31m\\nsandcrest: forged\\x07"), std::string::npos) << args << "\n" << r.out;
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << args << "\n" << r.out;
        EXPECT_EQ(r.out.find("\nsandcrest: forged"), std::string::npos) << args << "\n" << r.out;
    }
}

TEST_F(SimBinary, ABadCommandLineIsRefusedWithExitCodeTwoAndOneLine) {
    struct {
        const char* args;
        const char* reason;
    } cases[] = {
        {"sim", "sandcrest sim: no script given"},
        {"sim --fps 0 x.scn", "sandcrest sim: --fps"},
        {"sim --fps fast x.scn", "sandcrest sim: --fps"},
        {"sim --seed -3 x.scn", "sandcrest sim: --seed: a whole number, not \"-3\""},
        {"sim --seed '' x.scn", "sandcrest sim: --seed: a whole number, not \"\""},
        {"sim --seed 1x x.scn", "sandcrest sim: --seed: a whole number, not \"1x\""},
        {"sim --bogus x.scn", "sandcrest sim: "},
        {"sim x.scn --data-dir", "sandcrest sim: --data-dir"},
        {"prefs --nope", "sandcrest prefs: "},
        {"prefs extra", "sandcrest prefs: "},
        {"soak --sessions 0", "sandcrest soak: --sessions"},
        {"soak --max-life 0", "sandcrest soak: --max-life"},
        {"play --size 10x10", "sandcrest play: --size: WIDTHxHEIGHT between 64 and 16384, not \"10x10\""},
        {"play --size 640x63", "sandcrest play: --size: WIDTHxHEIGHT between 64 and 16384, not \"640x63\""},
        {"play --size 16385x480", "sandcrest play: --size: WIDTHxHEIGHT between 64 and 16384, not \"16385x480\""},
        {"play --size 640x16385", "sandcrest play: --size: WIDTHxHEIGHT between 64 and 16384, not \"640x16385\""},
        {"play --size 1280x720x", "sandcrest play: --size: WIDTHxHEIGHT"},
        {"play --screenshot a.png", "sandcrest play: --screenshot requires --script"},
        {"play --bogus", "sandcrest play: "},
        // Numbers past what their option holds, and floats that are no numbers.
        {"sim --seed 18446744073709551616 x.scn", "sandcrest sim: --seed: a whole number up to 18446744073709551615"},
        {"soak --seed 99999999999999999999999", "sandcrest soak: --seed: a whole number up to"},
        {"sim --fps 4294967297 x.scn", "sandcrest sim: --fps: an integer from 1 to 10000"},
        {"soak --journal-fd -99999999999999999999", "sandcrest soak: --journal-fd: an integer from 0"},
        {"soak --rss-limit nan", "sandcrest soak: --rss-limit: a number from 0 to 1000000, not \"nan\""},
        {"soak --max-session nan", "sandcrest soak: --max-session: a number from 1"},
        {"soak --max-life -nan", "sandcrest soak: --max-life: a number from 0.01 to 3600"},
        {"soak --max-life inf", "sandcrest soak: --max-life: a number from 0.01"},
        {"play --size 99999999999x720", "sandcrest play: --size: WIDTHxHEIGHT between 64 and 16384"},
        {"play --size 640x4294967776", "sandcrest play: --size: WIDTHxHEIGHT"},
        {"adlab --seed 18446744073709551616", "sandcrest adlab: --seed: a whole number up to"},
        {"adlab --jobs 4294967297", "sandcrest adlab: --jobs: an integer from 1 to 256"},
    };
    for (auto& c : cases) EXPECT_TRUE(testing_support::refusedInOneLine(c.args, c.reason));
}

}  // namespace

namespace {

// A script, or a served body, that is not a regular file within its cap is a
// malformed run (exit 2) with the reason, and nothing hangs.
TEST_F(SimBinary, ScriptsAndServedBodiesMustBeRegularFilesWithinTheirCaps) {
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const auto big = dir / "big.scn";
    std::ofstream(big).close();
    std::filesystem::resize_file(big, (std::size_t{4} << 20) + 1);
    struct {
        std::string args;
        const char* fragment;
    } cases[] = {
        {(dir / "pipe").string(), "cannot read the script: not a regular file (a pipe)"},
        {dir.string(), "cannot read the script: not a regular file (a folder)"},
        {big.string(), "cannot read the script: larger than the cap of 4194304 bytes"},
        {script("zero.scn", "http serve https://x.test/a @/dev/zero\n"), "zero.scn:1: cannot read"},
        {script("fifo.scn", "http serve https://x.test/a @pipe\n"), "not a regular file (a pipe)"},
    };
    for (const auto& c : cases) {
        ProcessRun r = sandcrest("sim --quiet " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << c.args << "\n" << r.out;
    }
}

}  // namespace

namespace {

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The exit status of `sh -c SCRIPT` with the binary as $0.
int shell(const std::string& script) {
    const std::string cmd = "sh -c '" + script + "' \"" SANDCREST_BINARY "\"";
    return std::system(cmd.c_str());
}

// A store that cannot be written at start (here no file may grow, as on a full
// disk) is still read: the saved values are there, one error says changes are
// not saved, and the file keeps what it had.
TEST_F(SimBinary, AStoreThatCannotBeWrittenAtStartIsRead) {
    const auto data = dir / "data";
    ProcessRun first = sandcrest("sim --quiet --data-dir " + data.string() + " " +
                                 script("a.scn", "pref set \"TotalCoins\" int 350\nwait 0.1\n"));
    ASSERT_EQ(first.code, 0) << first.out;
    const auto out = dir / "out.txt";
    const std::string s = script("b.scn", "expect pref TotalCoins == 350\npref set \"TotalCoins\" int 400\n"
                                          "wait 0.1\nexpect pref TotalCoins == 400\n");
    const int status = shell("ulimit -f 1; exec \"$0\" sim --data-dir " + data.string() + " " + s + " > " + out.string());
    const std::string text = readText(out);
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_NE(text.find("its saved values are read, but changes are not saved"), std::string::npos) << text;
    EXPECT_NE(text.find("2 passed, 0 failed"), std::string::npos) << text;
    ProcessRun prefs = sandcrest("prefs --data-dir " + data.string());
    EXPECT_NE(prefs.out.find("TotalCoins int 350\n"), std::string::npos) << prefs.out;
}

}  // namespace

namespace {

// The largest seed is a seed; the runner's integers hold all of int, both ends,
// and nothing past them.
TEST_F(SimBinary, NumbersAtTheEndsOfTheirRangeAreTakenAndNothingPastThem) {
    ProcessRun r = sandcrest("sim --quiet --seed 18446744073709551615 " + script("seed.scn", "frames 1\n"));
    EXPECT_EQ(r.code, 0) << r.out;
    r = sandcrest("sim --quiet " + script("ends.scn", "pref set Lo int -2147483648\npref set Hi int 2147483647\n"
                                                       "expect pref Lo == -2147483648\nexpect pref Hi == 2147483647\n"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("2 passed, 0 failed"), std::string::npos) << r.out;
    for (const char* past : {"-2147483649", "2147483648", "1e10", "-0.5"}) {
        r = sandcrest("sim --quiet " + script("past.scn", std::string("pref set X int ") + past + "\n"));
        EXPECT_EQ(r.code, 2) << past << "\n" << r.out;
        EXPECT_NE(r.out.find("an integer from -2147483648 to 2147483647, not " + std::string(past)), std::string::npos)
            << r.out;
    }
}

}  // namespace
