// One game a data folder: the lock is held for the life of the process that
// took it, by nobody it starts, and a lock file that is not a plain file is
// never used (nor written through).
#include "engine/io/data_folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/data_dir.h"

namespace {

namespace fs = std::filesystem;
using State = sc::DataFolderLock::State;

class DataFolderLockTest : public ::testing::Test {
protected:
    void SetUp() override { dir = sc::makeTempDataDir(); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The game takes the lock, then starts a program that outlives it (the system's
// browser for an address): once the game has ended, the folder is free.
TEST_F(DataFolderLockTest, HeldForTheLifeOfTheProcessAndNotByProgramsItStarts) {
    int up[2], down[2];
    ASSERT_EQ(::pipe(up), 0);
    ASSERT_EQ(::pipe(down), 0);
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        const bool held = sc::lockDataFolder(dir).state == State::Held;
        const bool again = sc::lockDataFolder(dir).state == State::Held;  // the same process: at once
        // The end of `started` closes as the program starts (between fork and exec
        // every descriptor is still shared).
        int started[2];
        if (::pipe2(started, O_CLOEXEC) != 0) std::_Exit(2);
        pid_t browser = ::fork();
        if (browser == 0) {
            ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(started[1]);
        char none = 0;
        if (::read(started[0], &none, 1) != 0) std::_Exit(2);
        const pid_t report[2] = {held && again ? 1 : 0, browser};
        if (::write(up[1], report, sizeof report) != sizeof report) std::_Exit(2);
        char go = 0;
        if (::read(down[0], &go, 1) != 1) std::_Exit(2);
        std::_Exit(0);
    }
    pid_t report[2] = {0, -1};
    ASSERT_EQ(::read(up[0], report, sizeof report), static_cast<ssize_t>(sizeof report));
    EXPECT_EQ(report[0], 1) << "the lock was not held, or not held again in the same process";
    EXPECT_TRUE(sc::dataFolderInUse(dir));
    ASSERT_EQ(::write(down[1], "x", 1), 1);
    int status = 0;
    ::waitpid(game, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(sc::dataFolderInUse(dir)) << "a program the game started kept the lock";
    if (report[1] > 0) ::kill(report[1], SIGKILL);
    for (int fd : {up[0], up[1], down[0], down[1]}) ::close(fd);
}

TEST_F(DataFolderLockTest, ALockFileThatIsNotAPlainFileIsNeverUsed) {
    const fs::path lock = dir / sc::kDataFolderLockName;
    const fs::path target = dir / "elsewhere";
    struct Case {
        const char* name;
        void (*make)(const fs::path& lock, const fs::path& target);
    };
    const Case cases[] = {
        {"a symlink to a missing file", [](const fs::path& l, const fs::path& t) { fs::create_symlink(t, l); }},
        {"a symlink to a file",
         [](const fs::path& l, const fs::path& t) {
             std::ofstream(t) << "keep me";
             fs::create_symlink(t, l);
         }},
        {"a pipe", [](const fs::path& l, const fs::path&) { ASSERT_EQ(::mkfifo(l.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(lock, ec);
        fs::remove(target, ec);
        c.make(lock, target);
        const bool targetThere = fs::exists(target);
        const sc::DataFolderLock result = sc::lockDataFolder(dir);
        EXPECT_EQ(result.state, State::Unavailable);
        EXPECT_NE(result.why.find(lock.string()), std::string::npos) << result.why;
        EXPECT_FALSE(sc::dataFolderInUse(dir));
        EXPECT_EQ(fs::exists(target), targetThere) << "made through the symlink";
        if (targetThere) {
            EXPECT_EQ(fs::file_size(target), 7u);
        }
    }
}

}  // namespace
