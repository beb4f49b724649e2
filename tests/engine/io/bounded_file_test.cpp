// Files someone else wrote: only regular files within their cap are read, and
// refusing one never blocks (a pipe without a writer) or reads without end.
#include "engine/io/bounded_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/io/data_dir.h"
#include "engine/scene/scene_file.h"

namespace {

namespace fs = std::filesystem;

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

}  // namespace
