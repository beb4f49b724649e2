// What every sandcrest process sets up, seen from outside as a user sees it:
// one game at a time on a data folder (and the folder free again once its
// game ends, however), what a run could not save said on standard error,
// standard streams started closed, a file-size limit, line-buffered output,
// and output that cannot be written an error, whatever the command.
#include "cli/process_setup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "cli/command_run.h"
#include "engine/io/data_folder_lock.h"
#include "engine/io/preference_store.h"

namespace {

namespace fs = std::filesystem;
using clitest::CommandRun;
using clitest::lineCount;
using clitest::readText;

using ProcessSetup = clitest::CommandTest;

// The lock another game holds: flock on the folder's lock file, as the game takes it.
class HeldLock {
public:
    explicit HeldLock(const fs::path& folder) {
        fd_ = ::open((folder / sc::kDataFolderLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { ::close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_ = -1;
};

// ---------------------------------------------------------------- one game a folder

TEST_F(ProcessSetup, ASecondGameOnAFolderInUseIsRefused) {
    const std::string s = script("s.scn", "pref set TotalCoins int 40\nwait 0.1\n");
    {
        HeldLock other(data);
        struct {
            std::string args;
            int code;
            const char* says;
        } cases[] = {
            {"sim --quiet --data-dir " + data.string() + " " + s, 2, "sandcrest sim: the data folder "},
            {"soak --sessions 1 --data-dir " + data.string(), 2, "sandcrest soak: the data folder "},
            {"soak --kills 1 --data-dir " + data.string(), 2, "sandcrest soak: the data folder "},
            {"play --data-dir " + data.string(), 1, "sandcrest play: the game is already running on the data folder "},
            {"play --script " + s + " --data-dir " + data.string(), 1, "sandcrest play: the game is already running"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.args);
            const CommandRun r = sandcrest(c.args);
            EXPECT_EQ(r.code, c.code) << r.out << r.err;
            EXPECT_EQ(lineCount(r.err), 1) << r.err;
            EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
            EXPECT_NE(r.err.find(data.string()), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(fs::exists(data / sc::kPreferenceFileName)) << "the store was touched";
            EXPECT_FALSE(fs::exists(data / "sandcrest.log")) << "the log was touched";
        }
        // Reading the saved keys of a running game is fine.
        EXPECT_EQ(sandcrest("prefs --data-dir " + data.string()).code, 0);
    }
    const CommandRun free = sandcrest("sim --quiet --data-dir " + data.string() + " " + s);
    EXPECT_EQ(free.code, 0) << free.out << free.err;
    EXPECT_EQ(free.err, "");
    EXPECT_EQ(sc::PreferenceStore(data / sc::kPreferenceFileName).getInt("TotalCoins"), 40);
    // `play --script` holds the folder and runs the script as `sim` does, on the same lock.
    const CommandRun play = sandcrest("play --script " + s + " --data-dir " + data.string());
    EXPECT_EQ(play.code, 0) << play.out << play.err;
    EXPECT_EQ(play.err, "");
}

// The lock goes with its process, however it ends: a game killed mid-run
// leaves the folder free for the next.
TEST_F(ProcessSetup, AKilledGameLeavesTheFolderFree) {
    std::string waits;
    for (int day = 0; day < 1000; ++day) waits += "wait 86400\n";
    const std::string s = script("long.scn", waits);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string folder = data.string();
        ::execl(SANDCREST_BINARY, "sandcrest", "sim", "--quiet", "--data-dir", folder.c_str(), s.c_str(),
                static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    while (!sc::dataFolderInUse(data) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(sc::dataFolderInUse(data)) << "the running game holds the folder";
    const CommandRun second = sandcrest("sim --quiet --data-dir " + data.string() + " " + script("s.scn", "wait 0.1\n"));
    EXPECT_EQ(second.code, 2) << second.err;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_FALSE(sc::dataFolderInUse(data));
    const CommandRun after = sandcrest("sim --quiet --data-dir " + data.string() + " " + script("s.scn", "wait 0.1\n"));
    EXPECT_EQ(after.code, 0) << after.out << after.err;
}

// ---------------------------------------------------------------- a data folder that cannot be used

// A folder the tester named that cannot be made (its parent is a file), or a
// file in its place: every test command refuses it before the game starts, in
// one line naming it and why, and nothing is written anywhere. The player's game
// starts anyway with its keys in memory, and says so.
TEST_F(ProcessSetup, ADataFolderThatCannotBeUsedIsRefusedByTheTestCommands) {
    const std::string s = script("s.scn", "pref set TotalCoins int 40\nwait 0.1\n");
    std::ofstream(dir / "afile") << "not a folder\n";
    struct {
        fs::path folder;
        const char* why;
    } folders[] = {{dir / "afile" / "data", ": Not a directory; not started\n"},
                   {dir / "afile", ": not a folder; not started\n"}};
    for (const auto& f : folders) {
        const std::string d = f.folder.string();
        for (const std::string& args : {"sim --quiet --data-dir " + d + " " + s, "soak --sessions 1 --data-dir " + d,
                                        "soak --kills 1 --data-dir " + d, "play --script " + s + " --data-dir " + d}) {
            SCOPED_TRACE(args);
            const CommandRun r = sandcrest(args);
            EXPECT_EQ(r.code, 2) << r.out << r.err;
            const std::string command = args.substr(0, args.find(' '));
            EXPECT_EQ(r.err, "sandcrest " + command + ": cannot use the data folder " + d + f.why);
            EXPECT_EQ(r.out, "") << "refused before the game starts";
        }
        SCOPED_TRACE(d);
        const CommandRun prefs = sandcrest("prefs --data-dir " + d);
        EXPECT_EQ(prefs.code, 2) << prefs.err;
        EXPECT_NE(prefs.err.find("sandcrest prefs: cannot read the data folder " + d), std::string::npos) << prefs.err;
        const CommandRun game = sandcrest("play --data-dir " + d);  // no display: the demo
        EXPECT_EQ(game.code, 0) << game.err;
        EXPECT_NE(game.err.find("sandcrest play: cannot use the data folder " + d +
                                std::string(f.why).substr(0, std::string(f.why).find(';')) +
                                "; the game's progress is kept only until it quits\n"),
                  std::string::npos)
            << game.err;
    }
    EXPECT_EQ(readText(dir / "afile"), "not a folder\n");
    // An empty name is no folder of the tester's, and never the player's own.
    const CommandRun empty = sandcrest("sim --quiet --data-dir '' " + s);
    EXPECT_EQ(empty.code, 2) << empty.out;
    EXPECT_EQ(empty.err, "sandcrest sim: cannot use the data folder : an empty name; not started\n");
    // A folder not made yet is an install never played: no keys, no mistake.
    const CommandRun fresh = sandcrest("prefs --data-dir " + (dir / "neverplayed").string());
    EXPECT_EQ(fresh.code, 0) << fresh.err;
    EXPECT_FALSE(fs::exists(dir / "neverplayed")) << "prefs only reads";
}

// A folder that is missing is made, parents and all, and used.
TEST_F(ProcessSetup, AMissingDataFolderIsMadeAndKeepsTheKeys) {
    const fs::path folder = dir / "new" / "nested";
    const CommandRun r = sandcrest("sim --quiet --data-dir " + folder.string() + " " +
                                   script("s.scn", "pref set TotalCoins int 40\nwait 0.1\n"));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(sc::PreferenceStore(folder / sc::kPreferenceFileName).getInt("TotalCoins"), 40);
}

// ---------------------------------------------------------------- what is lost is said

// Keys the quit cannot write (here the store is a folder's name, so the run
// keeps them in memory) are said on standard error by every command that runs
// the game, long after the log's echo has stopped.
TEST_F(ProcessSetup, KeysTheQuitCannotWriteAreSaidOnStandardError) {
    fs::create_directory(data / sc::kPreferenceFileName);
    const std::string s = script("s.scn", "pref set TotalCoins int 40\npref set Level int 2\nwait 0.1\n");
    for (const std::string& command : {std::string("sim"), std::string("play --script")}) {
        SCOPED_TRACE(command);
        const CommandRun r = sandcrest(command + " " + s + " --data-dir " + data.string());
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        // The two keys of the script and those the game writes at its launch.
        const std::regex want("(^|\n)sandcrest: saved keys file " + (data / sc::kPreferenceFileName).string() +
                              ": [0-9]+ changed keys could not be written before quitting and are lost\n");
        EXPECT_TRUE(std::regex_search(r.err, want)) << r.err;
    }
}

// ---------------------------------------------------------------- output that cannot be written

TEST_F(ProcessSetup, AFullDiskOnStandardOutputIsAnError) {
    {
        sc::PreferenceStore store(data / sc::kPreferenceFileName);
        store.setInt("TotalCoins", 40);
    }
    const std::string s = script("s.scn", "wait 0.1\nexpect scene 0\n");
    const std::string cases[] = {
        "sim " + s,
        "sim --quiet " + s,
        "prefs --data-dir " + data.string(),
        "soak --sessions 1 --max-session 20 --fps 30",
        "help",
        "help sim",
        "--help",
        "--version",
    };
    for (const std::string& args : cases) {
        SCOPED_TRACE(args);
        const CommandRun r = sandcrest(args, "/dev/full");
        EXPECT_NE(r.code, 0) << r.err;
        EXPECT_NE(r.code, -1) << r.err;
        EXPECT_EQ(r.err, "sandcrest: cannot write to standard output; what it printed is incomplete\n");
    }
    EXPECT_EQ(sandcrest("--version").code, 0) << "a working output is no error";
}

// ---------------------------------------------------------------- the streams and limits of the process

// Under a file-size limit the saved keys file cannot grow: the run goes on to
// its end and says so, instead of dying by a signal.
TEST_F(ProcessSetup, AFileSizeLimitIsAWriteErrorNotTheEndOfTheRun) {
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "pref set Big" + std::to_string(i) + " string @big.txt\n";
    std::ofstream(dir / "big.txt") << std::string(4000, 'b');
    const std::string s = script("fill.scn", "pref set Small int 1\nwait 0.1\n" + lines + "wait 0.1\nexpect pref Small == 1\n");
    const auto out = dir / "out.txt";
    const int status = shell("ulimit -f 64; exec \"$0\" sim --data-dir " + data.string() + " " + s + " > " +
                             out.string() + " 2>&1");
    ASSERT_TRUE(WIFEXITED(status)) << readText(out);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "153 is the end by SIGXFSZ\n" << readText(out);
    const std::string text = readText(out);
    EXPECT_NE(text.find("error: cannot save "), std::string::npos) << text;
    EXPECT_NE(text.find("1 passed, 0 failed"), std::string::npos) << text;
}

// Started with standard output (or every standard stream) closed, the game's
// first files would take their numbers: what it prints went into the data
// folder's lock file or its log. They stay as the game writes them, and the
// closed output is a failed write: exit 1 and one line on standard error.
TEST_F(ProcessSetup, AClosedStandardStreamIsNoFileOfTheDataFolder) {
    const std::string s = script("s.scn", "wait 0.1\nexpect timescale == 1\n");
    struct {
        const char* redirect;
        bool outClosed;
    } cases[] = {{">&-", true}, {"2>&-", false}, {"<&- >&- 2>&-", true}};
    for (const auto& c : cases) {
        const auto folder = dir / ("data" + std::to_string(&c - cases));
        const auto err = dir / "err.txt";
        const int status = shell("exec \"$0\" sim --data-dir " + folder.string() + " " + s + " 2>" + err.string() +
                                 " " + c.redirect);
        ASSERT_TRUE(WIFEXITED(status)) << c.redirect;
        EXPECT_EQ(WEXITSTATUS(status), c.outClosed ? 1 : 0) << c.redirect << "\n" << readText(err);
        EXPECT_EQ(fs::file_size(folder / "sandcrest.lock"), 0u) << c.redirect;
        if (c.outClosed && std::string(c.redirect).find("2>&-") == std::string::npos) {
            EXPECT_EQ(readText(err), "sandcrest: cannot write to standard output; what it printed is incomplete\n");
        }
    }
}

// Each log line is out as soon as it is written: a run killed mid-way has
// printed what it logged before. An idle menu frame costs well under a
// microsecond, so a day of waiting is not enough to outlast the kill: the
// script waits a thousand days.
TEST_F(ProcessSetup, LogLinesAreOutBeforeTheProcessIsKilled) {
    std::string waits;
    for (int day = 0; day < 1000; ++day) waits += "wait 86400\n";
    const std::string s = script("long.scn", waits);
    const auto out = dir / "out.txt";
    const int status = shell("exec timeout -s KILL 2 \"$0\" sim --data-dir " + data.string() + " " + s +
                             " > " + out.string());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + 9) << "the run was still going when it was killed";
    EXPECT_NE(readText(out).find("Admob_Initializing\n"), std::string::npos) << readText(out);
}

}  // namespace
