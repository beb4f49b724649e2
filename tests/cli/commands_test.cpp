// `sandcrest play` without a display plays the demo and keeps its log in the data
// folder: only as a regular file of its own, and its closing line names the log
// only while the log is really being written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/sandcrest_binary.h"

namespace {

namespace fs = std::filesystem;

class PlayLog : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sandcrest-playlog-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The demo headless; `shell` runs before it in the same shell (limits, traps).
    testing_support::BinaryRun demo(const std::string& shell = "") {
        return testing_support::runSandcrestAfter(shell + " env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                                                  "play --mute --data-dir \"" + dir.string() + "\"");
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    static std::string closingLine(const std::string& out) {
        const auto at = out.find("Demo over: ");
        return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
    }
    fs::path log() const { return dir / "sandcrest.log"; }
    fs::path dir;
};

TEST_F(PlayLog, TheLogInTheDataFolderIsNamed) {
    const auto r = demo();
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(closingLine(r.out).find("; the log is in " + log().string()), std::string::npos) << r.out;
    EXPECT_GT(fs::file_size(log()), 0u);
}

// A symlink (to a file, or to /dev/full) or a pipe at the log's name is not
// written through and does not hang the start: one line says so, the demo plays,
// and its closing line names no log.
TEST_F(PlayLog, ALogNameThatIsNoRegularFileIsSaidOnceAndNotClaimed) {
    const fs::path target = dir / "elsewhere.txt";
    struct {
        const char* what;
        const char* why;
    } cases[] = {
        {"a symlink to a file", "not a regular file (a symbolic link), which is never written through"},
        {"a symlink to /dev/full", "not a regular file (a symbolic link), which is never written through"},
        {"a pipe", "not a regular file (a pipe)"},
    };
    for (const auto& c : cases) {
        fs::remove(log());
        std::ofstream(target, std::ios::trunc) << "keep me";
        const std::string what = c.what;
        if (what == "a symlink to a file") fs::create_symlink(target, log());
        if (what == "a symlink to /dev/full") fs::create_symlink("/dev/full", log());
        if (what == "a pipe") {
            ASSERT_EQ(::mkfifo(log().c_str(), 0600), 0);
        }
        const auto r = demo("timeout 30");
        EXPECT_EQ(r.code, 0) << what << ": " << r.out;
        EXPECT_EQ(count(r.out, "sandcrest play: cannot write the log " + log().string() + " (" + c.why +
                                   "); it is not kept\n"),
                  1)
            << what << ": " << r.out;
        EXPECT_NE(closingLine(r.out), "") << what << ": " << r.out;
        EXPECT_EQ(closingLine(r.out).find("the log is in"), std::string::npos) << what << ": " << r.out;
        std::ifstream in(target);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "keep me");
    }
}

// The log fills up part way (a file size limit of 2 KiB): the failure is said
// once on standard error, not once a line, and the demo no longer names the log.
TEST_F(PlayLog, ALogThatStopsBeingWrittenIsSaidOnceAndNotClaimed) {
    const auto r = demo("trap '' XFSZ; ulimit -f 4;");
    EXPECT_EQ(count(r.out, "sandcrest: cannot write the log " + log().string() + " (File too large); later lines are "
                           "not kept\n"),
              1)
        << r.out;
    EXPECT_NE(closingLine(r.out), "") << r.out;
    EXPECT_EQ(closingLine(r.out).find("the log is in"), std::string::npos) << r.out;
}

}  // namespace
