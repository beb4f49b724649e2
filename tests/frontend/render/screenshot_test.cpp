// The screenshot writer on its own: the frame turned top to bottom with full
// alpha, and memory that runs out while a big frame is encoded is an error,
// never the end of the process.
#include "frontend/render/screenshot.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/io/data_dir.h"
#include "engine/io/image.h"

namespace {

namespace fs = std::filesystem;

class ScreenshotWriter : public ::testing::Test {
protected:
    void SetUp() override { dir = sc::makeTempDataDir(); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ScreenshotWriter, RowsAreTurnedTopToBottomWithFullAlpha) {
    // Three rows of one pixel, bottom first as OpenGL reads them.
    std::vector<std::uint8_t> rows = {1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11};
    const std::string png = (dir / "s.png").string();
    ASSERT_TRUE(frontend::writeScreenshot(png, 1, 3, rows));
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto image = sc::decodePng(std::string_view(bytes), {}, &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->rgba, (std::vector<std::uint8_t>{8, 9, 10, 255, 4, 5, 6, 255, 1, 2, 3, 255}));
}

TEST_F(ScreenshotWriter, EveryRowLandsAtItsMirroredPlaceWhateverTheHeight) {
    // Two pixels a row, each byte its row's number; the rows of an even height
    // all pair up, an odd one keeps its middle row.
    for (int height : {1, 2, 4, 5}) {
        std::vector<std::uint8_t> rows;
        for (int r = 0; r < height; ++r)
            for (int k = 0; k < 8; ++k) rows.push_back(static_cast<std::uint8_t>(r));
        const std::string png = (dir / ("h" + std::to_string(height) + ".png")).string();
        ASSERT_TRUE(frontend::writeScreenshot(png, 2, height, rows)) << height;
        std::ifstream in(png, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        auto image = sc::decodePng(std::string_view(bytes), {}, &why);
        ASSERT_TRUE(image) << why;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 2; ++x) {
                const auto* p = &image->rgba[static_cast<std::size_t>((y * 2 + x) * 4)];
                EXPECT_EQ(p[0], height - 1 - y) << "height " << height << ", row " << y;
                EXPECT_EQ(p[3], 255) << "height " << height << ", row " << y;
            }
    }
}

// AddressSanitizer's own bookkeeping cannot run under an address-space limit:
// it ends the process itself where the game would have caught the failure. So
// this test exists only in builds without it (the release build runs it).
#if !defined(__SANITIZE_ADDRESS__)
// The virtual memory left over what the process has is a little more than one
// copy of the frame: holding it twice, or encoding it, runs out.
TEST_F(ScreenshotWriter, MemoryThatRunsOutIsAFailedScreenshot) {
    const int side = 2048;  // 16 MiB of pixels, noise so that it does not compress
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(side) * side * 4);
    std::mt19937 random(1);
    for (auto& b : rows) b = static_cast<std::uint8_t>(random());
    const std::string png = (dir / "big.png").string();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Big blocks come from fresh mappings, not from what earlier tests left free in the heap.
        ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        ::malloc_trim(0);
        long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const rlimit limit{now + (rlim_t{8} << 20), now + (rlim_t{8} << 20)};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
        try {
            ::_exit(frontend::writeScreenshot(png, side, side, std::move(rows)) ? 0 : 3);
        } catch (...) {
            ::_exit(4);  // what would have ended the game
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 3) << "0: written, 2: no limit set, 4: an exception escaped";
    EXPECT_FALSE(fs::exists(png));
}
#endif

}  // namespace
