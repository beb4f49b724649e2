// The log file: every line appended and readable at once, rotation by size with
// a fixed number of older files (and one that cannot be rotated), a file that
// cannot be opened, never written through a symlink, and one whose writes fail.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/io/log_file.h"
#include "engine/io/data_dir.h"
#include "support/pipe_watchdog.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = sc::makeTempDataDir(); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(LogFileTest, EveryLineIsInTheFileAtOnceWithItsLevel) {
    sc::LogFile file(dir / "game.log");
    ASSERT_TRUE(file.ok());
    sc::Log::info("first line");
    sc::Log::warning("a warning");
    sc::Log::error("an error");
    // No close and no flush by the reader: a crash right now keeps these.
    const std::string text = read(dir / "game.log");
    EXPECT_NE(text.find(" first line\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" warning: a warning\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" error: an error\n"), std::string::npos) << text;
    EXPECT_LT(text.find("first line"), text.find("an error"));
}

// A line quoting a download or a file name cannot forge a line of its own, nor
// put an escape sequence before whoever reads the file on a terminal.
TEST_F(LogFileTest, ALineQuotingControlCharactersStaysOneLine) {
    sc::LogFile file(dir / "game.log");
    ASSERT_TRUE(file.ok());
    sc::Log::warning("icon https://x/\x1b[2J\n2027-01-01 00:00:00.000 error: forged\xC2\x9b");
    const std::string text = read(dir / "game.log");
    EXPECT_NE(text.find(" warning: icon https://x/\\x1b[2J\\n2027-01-01 00:00:00.000 error: forged\\xc2\\x9b\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
}

TEST_F(LogFileTest, RotatesAtItsSizeAndKeepsTheLastOnes) {
    const fs::path path = dir / "game.log";
    {
        sc::LogFile file(path, 300, 2);
        for (int i = 0; i < 40; ++i) sc::Log::info("line " + std::to_string(i) + " of the rotation test");
    }
    ASSERT_TRUE(fs::exists(sc::LogFile::rotated(path, 1)));
    ASSERT_TRUE(fs::exists(sc::LogFile::rotated(path, 2)));
    EXPECT_FALSE(fs::exists(sc::LogFile::rotated(path, 3)));
    for (const fs::path& p : {path, sc::LogFile::rotated(path, 1), sc::LogFile::rotated(path, 2)})
        EXPECT_LT(fs::file_size(p), 300u + 80u) << p;
    // Oldest to newest, the kept files hold the last lines in order, the very last in the current file.
    const std::string kept = read(sc::LogFile::rotated(path, 2)) + read(sc::LogFile::rotated(path, 1)) + read(path);
    EXPECT_EQ(kept.find("line 0 of"), std::string::npos);
    EXPECT_LT(kept.find("line 35 of"), kept.find("line 36 of"));
    EXPECT_NE(kept.find("line 39 of"), std::string::npos);

    // A file already past the size is rotated when it is opened again.
    std::ofstream(path, std::ios::app) << std::string(400, 'x') << "\n";
    sc::LogFile again(path, 300, 2);
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_NE(read(sc::LogFile::rotated(path, 1)).find(std::string(400, 'x')), std::string::npos);
}

TEST_F(LogFileTest, AFolderThatCannotHoldTheFileIsReportedAndTheLogGoesOn) {
    sc::LogFile file(dir / "no" / "such" / "folder" / "game.log");
    EXPECT_FALSE(file.ok());
    const std::size_t before = sc::Log::size();
    sc::Log::info("still logged");
    EXPECT_EQ(sc::Log::size(), before + 1);
}

// When the full file cannot be moved aside (here "NAME.1" is a folder with
// something in it), it is emptied with a note instead: the size still holds, and
// later lines do not each rotate again.
TEST_F(LogFileTest, AFileThatCannotBeRotatedIsEmptiedAndKeepsItsSize) {
    const fs::path path = dir / "game.log";
    fs::create_directories(sc::LogFile::rotated(path, 1) / "in the way");
    {
        sc::LogFile file(path, 300, 1);
        for (int i = 0; i < 40; ++i) sc::Log::info("line " + std::to_string(i) + " of the rotation test");
        EXPECT_TRUE(file.ok());
    }
    EXPECT_LT(fs::file_size(path), 300u + 80u);
    const std::string text = read(path);
    EXPECT_NE(text.find(" warning: the log could not be rotated ("), std::string::npos) << text;
    EXPECT_NE(text.find("); its earlier lines are dropped\n"), std::string::npos) << text;
    EXPECT_NE(text.find("line 39 of"), std::string::npos) << "the last line is kept";
    EXPECT_TRUE(fs::is_directory(sc::LogFile::rotated(path, 1) / "in the way"));
}

// The oldest place taken by a folder with something in it: no copy below it is
// overwritten; the full log is emptied with its note, as when it cannot move.
TEST_F(LogFileTest, AStuckOldestCopyLosesNoCopyBelowIt) {
    const fs::path path = dir / "game.log";
    for (int n = 1; n <= 2; ++n) std::ofstream(sc::LogFile::rotated(path, n)) << "copy " << n << "\n";
    fs::create_directories(sc::LogFile::rotated(path, 3) / "in the way");
    {
        sc::LogFile file(path, 300, 3);
        for (int i = 0; i < 40; ++i) sc::Log::info("line " + std::to_string(i) + " of the rotation test");
        EXPECT_TRUE(file.ok());
    }
    EXPECT_EQ(read(sc::LogFile::rotated(path, 1)), "copy 1\n");
    EXPECT_EQ(read(sc::LogFile::rotated(path, 2)), "copy 2\n");
    EXPECT_TRUE(fs::is_directory(sc::LogFile::rotated(path, 3) / "in the way"));
    EXPECT_LT(fs::file_size(path), 300u + 80u);
    EXPECT_NE(read(path).find(" warning: the log could not be rotated ("), std::string::npos) << read(path);
}

// A log deleted while it is written (by the player, or a cleaner) has nothing to
// move aside at its next rotation: a new file starts with no note of a failure.
TEST_F(LogFileTest, ALogDeletedMeanwhileStartsAfreshAtItsRotation) {
    const fs::path path = dir / "game.log";
    sc::LogFile file(path, 300, 1);
    sc::Log::info("before the delete");
    fs::remove(path);
    for (int i = 0; i < 8; ++i) sc::Log::info("line " + std::to_string(i) + " of the rotation test");
    EXPECT_TRUE(file.ok());
    const std::string text = read(path);
    EXPECT_EQ(text.find("could not be rotated"), std::string::npos) << text;
    EXPECT_NE(text.find("line 7 of"), std::string::npos) << text;
}

// The log is a regular file of its own: a symlink at its name is not appended
// through, and a pipe there does not hang the start.
TEST_F(LogFileTest, ASymlinkOrAPipeAtTheNameIsNoLog) {
    const fs::path target = dir / "elsewhere.txt";
    std::ofstream(target) << "keep me";
    fs::create_symlink(target, dir / "linked.log");
    testing_support::PipeWatchdog pipe(dir / "pipe.log");
    for (const char* name : {"linked.log", "pipe.log"}) {
        sc::LogFile file(dir / name);
        EXPECT_FALSE(file.ok()) << name;
        EXPECT_NE(file.problem().find("not a regular file"), std::string::npos) << file.problem();
        sc::Log::info("not for the target");
    }
    EXPECT_FALSE(pipe.fired()) << "the log waited for a reader of the pipe";
    EXPECT_EQ(read(target), "keep me");
}

// A write that fails (here: past the file size limit) is said once on standard
// error, and the file is no longer claimed: ok() turns false.
TEST_F(LogFileTest, AWriteThatFailsIsSaidOnceAndEndsTheFile) {
    const fs::path errors = dir / "stderr.txt";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        sc::LogFile file(dir / "game.log");
        const bool openedOk = file.ok();
        for (int i = 0; i < 200; ++i) sc::Log::info("line " + std::to_string(i) + std::string(80, '.'));
        ::_exit((openedOk ? 1 : 0) | (file.ok() ? 2 : 0) | (file.problem().empty() ? 4 : 0));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "opened, then no longer ok, with its reason";
    const std::string said = read(errors);
    const std::string line = "sandcrest: cannot write the log " + (dir / "game.log").string() + " (File too large); "
                             "later lines are not kept\n";
    EXPECT_EQ(said, line);
    EXPECT_LE(fs::file_size(dir / "game.log"), 4096u);
}

}  // namespace
