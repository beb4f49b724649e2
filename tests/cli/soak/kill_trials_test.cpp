// The crash test of the saved keys. Against the real game: its saved keys
// survive being killed. Against small stand-in games (shell scripts in the
// game's place): each way a game can fail the test is reported as the fault it
// is, and a game that only waits for its kill passes.
#include "cli/soak/kill_trials.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/sandcrest_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace cli::soak;

// Sanitizer builds run the game 10 to 30 times slower: fewer kills.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kKills = 12;
#else
constexpr int kKills = 40;
#endif

long number(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) return -1;
    return std::stol(m[1]);
}

TEST(SoakBinary, SavedKeysSurviveBeingKilled) {
    testing_support::BinaryRun r = testing_support::runSandcrest("soak --kills " + std::to_string(kKills) + " --max-life 1.0 --seed 5");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(std::to_string(kKills) + " trials, 0 failed\n"), std::string::npos) << r.out;
    EXPECT_EQ(number(r.out, R"((\d+) killed by SIGKILL)"), kKills) << r.out;
    // The kills must have met the game writing (a sanitizer build writes less in the same time).
    EXPECT_GT(number(r.out, R"((\d+) saved-key writes announced)"), kKills / 2) << r.out;
}

class KillTrials : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sandcrest-kill-trials-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    // A stand-in game: a shell script started as the game is, `soak --keep-data
    // --data-dir D ...`, so $4 is the data folder and descriptor 3 the journal.
    KillReport run(const std::string& body, int trials = 2) {
        const fs::path script = dir / "game.sh";
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        ::chmod(script.c_str(), 0755);
        KillOptions o;
        o.trials = trials;
        // This seed's first three trials kill no sooner than 0.16 s after the
        // start, and never right after the first or second journal line: the
        // stand-ins have done what they do by then, however busy the machine.
        o.seed = 45;
        o.dataDir = (dir / "data").string();
        o.executable = script.string();
        o.maxLifeSeconds = 0.2;
        return runKillTrials(o);
    }
    fs::path dir;
};

TEST_F(KillTrials, AGameThatOnlyWaitsForItsKillPasses) {
    const KillReport r = run("exec sleep 30");
    EXPECT_EQ(r.trials, 2);
    EXPECT_EQ(r.killed, 2);
    EXPECT_EQ(r.failedTrials, 0) << r.firstFault;
    EXPECT_EQ(r.journalLines, 0);
    EXPECT_TRUE(r.firstFault.empty()) << r.firstFault;
}

// Each stand-in fails every trial, with the fault named.
TEST_F(KillTrials, EachWayAGameFailsIsReported) {
    const struct {
        const char* what;
        std::string body;
        int killed;
        int unreadable;
        int writesLost;
        const char* fault;
    } cases[] = {
        {"ends on its own", "exit 0", 0, 2, 0, "trial 0: the game exited with code 0"},
        {"cannot start", "exec /nonexistent/sandcrest", 0, 2, 0, "trial 0: the game exited with code 127"},
        {"closes its journal", "exec 3>&-\nexec sleep 30", 2, 2, 0, "trial 0: the game closed its journal before the kill"},
        {"damages the store", "printf 'not a database' > \"$4/prefs.sqlite\"\nexec sleep 30", 2, 2, 0,
         "trial 0: the store was set aside as damaged on open"},
        // Two faults of one kind in each trial: the count is of trials.
        {"damages the store and ends", "printf 'not a database' > \"$4/prefs.sqlite\"\nexit 3", 0, 2, 0,
         "trial 0: the game exited with code 3"},
        // Two writes announced, none made: the first had returned before the second began.
        {"loses a write it made", "printf 'W\\ti\\tTotalCoins\\t5\\n' >&3\nprintf 'W\\ti\\tLevel\\t2\\n' >&3\nexec sleep 30",
         2, 0, 2, "trial 0: the store matches neither the journal without its last write nor with it"},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        const KillReport r = run(c.body);
        EXPECT_EQ(r.trials, 2) << c.what;
        EXPECT_EQ(r.failedTrials, 2) << c.what << ": " << r.firstFault;
        EXPECT_EQ(r.killed, c.killed) << c.what;
        EXPECT_EQ(r.unreadable, c.unreadable) << c.what;
        EXPECT_EQ(r.writesLost, c.writesLost) << c.what;
        EXPECT_EQ(r.firstFault.rfind(c.fault, 0), 0u) << c.what << ": " << r.firstFault;
    }
}

// A store found damaged at one trial's end is set aside once: the next trials
// do not take the copy for damage of their own, and one before the test is no
// trial's doing.
TEST_F(KillTrials, DamageIsBlamedOnTheTrialThatMadeIt) {
    std::ofstream(dir / "data" / "prefs.sqlite") << "damaged before the test";
    KillReport r = run("exec sleep 30");
    EXPECT_EQ(r.failedTrials, 0) << r.firstFault;
    EXPECT_EQ(r.unreadable, 0);
    // Damage once, at the second of three games: only that trial fails.
    std::ofstream(dir / "count");
    r = run("echo x >> \"$4/../count\"\n"
            "[ \"$(wc -l < \"$4/../count\")\" -eq 2 ] && printf 'not a database' > \"$4/prefs.sqlite\"\nexec sleep 30",
            3);
    EXPECT_EQ(r.trials, 3);
    EXPECT_EQ(r.failedTrials, 1) << r.firstFault;
    EXPECT_EQ(r.unreadable, 1);
    EXPECT_EQ(r.firstFault, "trial 1: the store was set aside as damaged on open");
}

// The last write announced may or may not have reached the file: missing, it is
// no fault, only counted.
TEST_F(KillTrials, TheLastWriteInFlightMayBeLost) {
    const KillReport r = run("printf 'W\\ti\\tTotalCoins\\t5\\n' >&3\nexec sleep 30");
    EXPECT_EQ(r.failedTrials, 0) << r.firstFault;
    EXPECT_EQ(r.journalLines, 2);
    EXPECT_EQ(r.inFlightKills, 2);
    EXPECT_EQ(r.inFlightLost, 2);
}

}  // namespace
