// The log file: every line appended and readable at once, rotation by size with
// a fixed number of older files, and a file that cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/log_file.h"
#include "engine/io/data_dir.h"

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

}  // namespace
