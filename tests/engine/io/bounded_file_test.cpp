// Files someone else wrote: only regular files within their cap are read, and
// refusing one never blocks (a pipe without a writer) or reads without end.
// Files the game writes: replaced whole or appended to, only as regular files,
// never through a symlink.
#include "engine/io/bounded_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/scene/scene_file.h"
#include "support/pipe_watchdog.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The warnings logged since `from`.
std::vector<std::string> warningsSince(std::size_t from) {
    std::vector<std::string> out;
    for (const sc::LogLine& l : sc::Log::since(from))
        if (l.level == sc::LogLevel::Warning) out.push_back(l.text);
    return out;
}

class BoundedFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = sc::makeTempDataDir(); }
    void TearDown() override { fs::remove_all(dir); }
    // The file holds exactly the given number of bytes, so a case can sit on the cap of 1000 or
    // one byte past it.
    fs::path sized(const std::string& name, std::size_t bytes) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << std::string(bytes, '{');
        return p;
    }
    fs::path dir;
};

TEST_F(BoundedFileTest, OnlyRegularFilesWithinTheCapAreRead) {
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    struct {
        fs::path path;
        const char* why;  // empty: read
    } cases[] = {
        {sized("at-cap", 1000), ""},
        {sized("empty", 0), ""},
        {sized("over-cap", 1001), "larger than the cap of 1000 bytes"},
        {"/dev/zero", "not a regular file (a device)"},
        {dir / "pipe", "not a regular file (a pipe)"},
        {dir / "folder", "not a regular file (a folder)"},
        {dir / "missing", "No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto start = std::chrono::steady_clock::now();
        auto bytes = sc::readBoundedFile(c.path, 1000, why);
        // Catches a refusal that comes late, such as one after reading on through a device. A read
        // that blocked for good on the pipe would hang the test here instead of failing it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.path;
        if (*c.why == '\0') {
            ASSERT_TRUE(bytes) << c.path << ": " << why;
            // An empty file counts as read: the result is set and has size 0, while a refusal
            // leaves it unset and fills in why.
            EXPECT_EQ(bytes->size(), fs::file_size(c.path));
        } else {
            EXPECT_FALSE(bytes) << c.path;
            EXPECT_EQ(why, c.why) << c.path;
        }
    }
}

TEST_F(BoundedFileTest, ASceneFileThatIsNoFileOrTooLargeIsRefusedWithItsReason) {
    // The pipe carries a .json name, so the refusal has to come from what the path is and not from
    // its extension.
    ASSERT_EQ(::mkfifo((dir / "scene.json").c_str(), 0600), 0);
    const fs::path big = dir / "big.json";
    std::ofstream(big, std::ios::binary).close();
    // Growing the empty file by resizing avoids writing out its content, which keeps a file one
    // byte past the cap cheap to make.
    fs::resize_file(big, sc::kMaxSceneFileBytes + 1);
    for (const auto& [path, why] : {std::pair<fs::path, std::string>{"/dev/zero", "a device"},
                                    {dir / "scene.json", "a pipe"},
                                    {dir, "a folder"},
                                    {big, "larger than the cap"}}) {
        sc::SceneError error;
        EXPECT_FALSE(sc::loadSceneFile(path, error)) << path;
        // The reason is searched for inside the message, while the file field must equal the path
        // that was passed in.
        EXPECT_NE(error.message().find(why), std::string::npos) << error.message();
        EXPECT_EQ(error.file, path.string());
    }
}

TEST_F(BoundedFileTest, ADataFileThatIsMissingIsSilentAndOneThatIsRefusedIsOneWarning) {
    const std::size_t from = sc::Log::size();
    EXPECT_FALSE(sc::readDataFile(dir / "missing.json", 100, "Test: "));
    EXPECT_TRUE(warningsSince(from).empty());

    fs::create_directory(dir / "folder.json");
    for (const fs::path& p : {dir / "folder.json", sized("big.json", 101)}) {
        const std::size_t start = sc::Log::size();
        EXPECT_FALSE(sc::readDataFile(p, 100, "Test: ")) << p;
        const auto warnings = warningsSince(start);
        ASSERT_EQ(warnings.size(), 1u) << p;
        EXPECT_EQ(warnings[0].rfind("Test: " + p.string() + " is refused: ", 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find("; it is taken as missing"), std::string::npos) << warnings[0];
    }
    EXPECT_EQ(*sc::readDataFile(sized("small.json", 100), 100, "Test: "), std::string(100, '{'));
}

TEST_F(BoundedFileTest, WhatIsOnlyPlainFilesIsToldApartWithoutFollowingALink) {
    fs::create_directory(dir / "folder");
    fs::create_symlink(sized("target", 1), dir / "link");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct {
        fs::path path;
        const char* why;  // empty: a plain file
    } cases[] = {
        {dir / "target", ""},        {dir / "link", "a symbolic link"}, {dir / "folder", "a folder"},
        {dir / "pipe", "a pipe"},    {"/dev/null", "a device"},         {dir / "missing", "missing"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(sc::isPlainFile(c.path, &why), *c.why == '\0') << c.path;
        if (*c.why) {
            EXPECT_EQ(why, c.why) << c.path;
        }
    }
}

TEST_F(BoundedFileTest, AWholeFileWriteReplacesTheFileAndLeavesNoPart) {
    const fs::path file = dir / "state.json";
    std::string why;
    ASSERT_TRUE(sc::writeFileAtomically(file, "first", why)) << why;
    ASSERT_TRUE(sc::writeFileAtomically(file, "second", why)) << why;
    EXPECT_EQ(contents(file), "second");
    EXPECT_FALSE(fs::exists(dir / "state.json.part"));

    // Whatever a killed write or someone else left at the part's name is not written through.
    const fs::path elsewhere = sized("elsewhere", 3);
    fs::create_symlink(elsewhere, dir / "state.json.part");
    ASSERT_TRUE(sc::writeFileAtomically(file, "third", why)) << why;
    EXPECT_EQ(contents(file), "third");
    EXPECT_EQ(contents(elsewhere), "{{{");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
}

TEST_F(BoundedFileTest, AWholeFileWriteRefusesWhatIsNotARegularFileAndChangesNothing) {
    const fs::path target = sized("target", 3);
    fs::create_symlink(target, dir / "link.json");
    fs::create_directory(dir / "folder.json");
    testing_support::PipeWatchdog pipe(dir / "pipe.json");
    struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"link.json", "not a regular file (a symbolic link), which is never written through"},
        {"folder.json", "not a regular file (a folder)"},
        {"pipe.json", "not a regular file (a pipe)"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(sc::writeFileAtomically(dir / c.name, "new", why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_FALSE(fs::exists(dir / (std::string(c.name) + ".part"))) << c.name;
    }
    EXPECT_EQ(contents(target), "{{{");
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_FALSE(pipe.fired());
}

// A write that fails half way (here: past the file size limit) keeps the old file whole.
TEST_F(BoundedFileTest, AWholeFileWriteThatFailsKeepsTheOldFile) {
    const fs::path file = sized("state.json", 10);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::string why;
        ::_exit(sc::writeFileAtomically(file, std::string(100000, 'n'), why) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write past the limit should have failed";
    EXPECT_EQ(contents(file), std::string(10, '{'));
    EXPECT_FALSE(fs::exists(dir / "state.json.part"));
}

TEST_F(BoundedFileTest, AnAppendedFileIsARegularFileNeverALinkOrAPipe) {
    const fs::path log = dir / "game.log";
    {
        sc::AppendFile f;
        std::string why;
        ASSERT_TRUE(f.open(log, why)) << why;
        ASSERT_TRUE(f.append("one\n", why)) << why;
        ASSERT_TRUE(f.append("two\n", why)) << why;
        EXPECT_EQ(f.size(), 8u);
        ASSERT_TRUE(f.truncate(why)) << why;
        ASSERT_TRUE(f.append("three\n", why)) << why;
    }
    EXPECT_EQ(contents(log), "three\n") << "after a truncate, appends start at 0";

    const fs::path target = sized("target", 3);
    fs::create_symlink(target, dir / "link.log");
    fs::create_directory(dir / "folder.log");
    testing_support::PipeWatchdog pipe(dir / "pipe.log");
    struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"link.log", "not a regular file (a symbolic link), which is never written through"},
        {"folder.log", "Is a directory"},
        {"pipe.log", "not a regular file (a pipe)"},
    };
    for (const auto& c : cases) {
        sc::AppendFile f;
        std::string why;
        EXPECT_FALSE(f.open(dir / c.name, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        EXPECT_FALSE(f.isOpen());
    }
    EXPECT_EQ(contents(target), "{{{");
    EXPECT_FALSE(pipe.fired());

    // A pipe with a reader opens, and is still refused.
    const int reader = ::open((dir / "pipe.log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    sc::AppendFile f;
    std::string why;
    EXPECT_FALSE(f.open(dir / "pipe.log", why));
    EXPECT_EQ(why, "not a regular file (a pipe)");
    ::close(reader);
}

}  // namespace
