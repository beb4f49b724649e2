// Shifting the numbered copies of a growing file: the oldest goes, the others
// move up one, and a copy that cannot move holds every one below it in place.
#include "engine/io/numbered_copies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/io/data_dir.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class NumberedCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sc::makeTempDataDir();
        path = dir / "game.log";
    }
    void TearDown() override { fs::remove_all(dir); }
    // NAME holds "now", NAME.n holds "copy n", for n = 1..count.
    void fill(int count) {
        write(path, "now");
        for (int n = 1; n <= count; ++n) write(sc::numberedCopy(path, n), "copy " + std::to_string(n));
    }
    fs::path dir, path;
};

TEST_F(NumberedCopiesTest, TheOldestGoesAndTheOthersMoveUpOne) {
    fill(3);
    EXPECT_EQ(sc::shiftNumberedCopies(path, 3), "");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(read(sc::numberedCopy(path, 1)), "now");
    EXPECT_EQ(read(sc::numberedCopy(path, 2)), "copy 1");
    EXPECT_EQ(read(sc::numberedCopy(path, 3)), "copy 2");
    EXPECT_FALSE(fs::exists(sc::numberedCopy(path, 4)));
}

TEST_F(NumberedCopiesTest, GapsAndAMissingFileAreNoFailure) {
    write(sc::numberedCopy(path, 2), "copy 2");
    EXPECT_EQ(sc::shiftNumberedCopies(path, 3), "") << "nothing to move aside";
    EXPECT_EQ(read(sc::numberedCopy(path, 3)), "copy 2");
    write(path, "now");
    EXPECT_EQ(sc::shiftNumberedCopies(path, 0), "");
    EXPECT_FALSE(fs::exists(path)) << "keeping no copies removes the file";
}

// A folder with something in it at each place in turn: below the oldest place
// it moves up as a copy would; in the oldest place it cannot go, so nothing
// below it moves and NAME stays. No copy is lost either way.
TEST_F(NumberedCopiesTest, AFolderInTheWayLosesNoCopy) {
    for (int stuck = 1; stuck <= 3; ++stuck) {
        SCOPED_TRACE("folder in the way at ." + std::to_string(stuck));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fill(3);
        fs::remove(sc::numberedCopy(path, stuck));
        fs::create_directories(sc::numberedCopy(path, stuck) / "kept");
        const std::string why = sc::shiftNumberedCopies(path, 3);
        const bool oldest = stuck == 3;
        EXPECT_EQ(why.empty(), !oldest) << why;
        const int shift = oldest ? 0 : 1;
        EXPECT_TRUE(fs::is_directory(sc::numberedCopy(path, stuck + shift) / "kept"));
        EXPECT_EQ(oldest ? read(path) : read(sc::numberedCopy(path, 1)), "now");
        for (int n = 1; n < stuck; ++n)
            EXPECT_EQ(read(sc::numberedCopy(path, n + shift)), "copy " + std::to_string(n)) << n;
    }
}

// An empty folder in the oldest place is not the oldest copy: it is left, not removed.
TEST_F(NumberedCopiesTest, AFolderInTheOldestPlaceIsLeftAlone) {
    fill(1);
    fs::create_directories(sc::numberedCopy(path, 2));
    EXPECT_NE(sc::shiftNumberedCopies(path, 2), "");
    EXPECT_TRUE(fs::is_directory(sc::numberedCopy(path, 2)));
    EXPECT_EQ(read(sc::numberedCopy(path, 1)), "copy 1");
    EXPECT_EQ(read(path), "now");
}

}  // namespace
