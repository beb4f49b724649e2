/*
 * Checks which folder is chosen for data and that it exists afterwards. Each table row gives an
 * option and three environment variables; the loop applies the variables, resolves the folder and
 * compares the path. The environment belongs to the whole process, so these tests must not share
 * it with threads that read or change it meanwhile.
 */
#include "engine/io/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sets the variables the data folder depends on for one test and puts them back after.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = sc::makeTempDataDir();
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The text is copied because a later setenv may invalidate the pointer from getenv. An
            // unset variable is kept as nullopt, apart from one set to an empty string.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // SetUp filled saved_ in the order of kNames, so one index pairs each name with its value.
        for (std::size_t n = 0; n < std::size(kNames); ++n) set(kNames[n], saved_[n]);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    static constexpr const char* kNames[] = {"SANDCREST_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    fs::path root_;
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(DataDirTest, OptionThenVariablesThenHomeAndTheFolderIsCreated) {
    const std::string r = root_.string();
    struct Case {
        const char* name;
        std::optional<std::string> option, sandcrest, xdg, home;
        std::string expected;
    };
    // An empty option or variable counts as not given: with option "" and XDG_DATA_HOME at r/xdg
    // the result is r/xdg/sandcrest. A relative XDG path is passed over, so "rel/xdg" falls
    // through to HOME.
    const Case cases[] = {
        {"option wins", r + "/opt", r + "/env", r + "/xdg", r + "/home", r + "/opt"},
        {"own variable", std::nullopt, r + "/env", r + "/xdg", r + "/home", r + "/env"},
        {"empty own variable", std::nullopt, "", r + "/xdg", r + "/home", r + "/xdg/sandcrest"},
        {"empty option", "", std::nullopt, r + "/xdg", r + "/home", r + "/xdg/sandcrest"},
        {"no XDG", std::nullopt, std::nullopt, std::nullopt, r + "/home",
         r + "/home/.local/share/sandcrest"},
        {"relative XDG", std::nullopt, std::nullopt, "rel/xdg", r + "/home",
         r + "/home/.local/share/sandcrest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("SANDCREST_DATA_DIR", c.sandcrest);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        std::optional<fs::path> option;
        if (c.option) option = fs::path(*c.option);
        const fs::path dir = sc::resolveDataDir(option);
        EXPECT_EQ(dir, fs::path(c.expected));
        // Two rows resolve to r/xdg/sandcrest, so a folder that already exists has to be accepted
        // as well as a new one.
        EXPECT_TRUE(fs::is_directory(dir));
    }
}

TEST_F(DataDirTest, TempDataDirsAreFreshAndEmpty) {
    const fs::path a = sc::makeTempDataDir();
    const fs::path b = sc::makeTempDataDir();
    EXPECT_NE(a, b);
    for (const fs::path& dir : {a, b}) {
        EXPECT_TRUE(fs::is_directory(dir));
        EXPECT_TRUE(fs::is_empty(dir));
        fs::remove_all(dir);
    }
}

}  // namespace
