// The data folder as the commands share it: one game at a time on it, what a
// run could not save said on standard error, and output that cannot be written
// an error, whatever the command.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

#include "engine/io/data_dir.h"
#include "engine/io/data_folder_lock.h"
#include "engine/io/preference_store.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

long lineCount(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }

struct CommandRun {
    int code = -1;  // -1: not a normal exit
    std::string out, err;
};

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sc::makeTempDataDir();
        data = dir / "data";
        fs::create_directory(data);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string script(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    // `sandcrest ARGS` with no display; stdout to `stdoutTo` (a file of its own by default).
    CommandRun sandcrest(const std::string& args, const std::string& stdoutTo = "") {
        const fs::path out = dir / "out.txt", err = dir / "err.txt";
        const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY \"" SANDCREST_BINARY "\" " + args + " > " +
                                (stdoutTo.empty() ? out.string() : stdoutTo) + " 2> " + err.string();
        const int status = std::system(cmd.c_str());
        CommandRun r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = stdoutTo.empty() ? readText(out) : "";
        r.err = readText(err);
        return r;
    }
    fs::path dir, data;
};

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

TEST_F(DataFolder, ASecondGameOnAFolderInUseIsRefused) {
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
TEST_F(DataFolder, AKilledGameLeavesTheFolderFree) {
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

// ---------------------------------------------------------------- a store locked at launch

// Another program holds the store from before the launch to 2.5 s after it,
// longer than the start-up wait and than the whole headless run: the coins the
// run writes are kept and saved once the lock goes, not dropped by a store that
// fell back to reading only.
TEST_F(DataFolder, CoinsWrittenUnderALockHeldAtLaunchAreSavedOnceItGoes) {
    const fs::path file = data / sc::kPreferenceFileName;
    {
        sc::PreferenceStore store(file);
        store.setInt("TotalCoins", 500);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread releaser([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        sqlite3_close(other);
    });
    const CommandRun r = sandcrest("sim --quiet --data-dir " + data.string() + " " +
                                   script("s.scn", "pref set TotalCoins int 580\nwait 0.1\nexpect pref TotalCoins == 580\n"));
    releaser.join();
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "") << "nothing was lost";
    EXPECT_EQ(sc::PreferenceStore(file).getInt("TotalCoins"), 580);
}

// ---------------------------------------------------------------- what is lost is said

// Keys the quit cannot write (here the store is a folder's name, so the run
// keeps them in memory) are said on standard error by every command that runs
// the game, long after the log's echo has stopped.
TEST_F(DataFolder, KeysTheQuitCannotWriteAreSaidOnStandardError) {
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

TEST_F(DataFolder, AFullDiskOnStandardOutputIsAnError) {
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

}  // namespace
