// The real `sandcrest soak`: a short soak plays levels, ads and purchases with
// every invariant holding, its fresh installs go inside the data folder it is
// given, and bad arguments exit 2. Long runs are the same command with more
// sessions (docs/PERFORMANCE.md). The crash test (--kills) is tested beside
// kill_trials.cpp.
#include "cli/soak/soak.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "engine/io/preference_store.h"
#include "support/sandcrest_binary.h"

namespace {

// Sanitizer builds run the game 10 to 30 times slower: fewer and shorter sessions.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSessions = 10;
constexpr const char* kSessionLength = " --max-session 150 --fps 30";
#else
constexpr int kSessions = 60;
constexpr const char* kSessionLength = "";
#endif

using testing_support::BinaryRun;

BinaryRun sandcrest(const std::string& args) { return testing_support::runSandcrest(args); }

long number(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) return -1;
    return std::stol(m[1]);
}

TEST(SoakBinary, AShortSoakPlaysTheGameAndHoldsEveryInvariant) {
    BinaryRun r = sandcrest("soak --sessions " + std::to_string(kSessions) + kSessionLength + " --seed 13");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(std::to_string(kSessions) + " sessions, "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", 0 failed\n"), std::string::npos) << r.out;
    // It has to have played for the checks to mean anything.
    EXPECT_GT(number(r.out, R"((\d+) won and paid)"), 0) << r.out;
    EXPECT_GT(number(r.out, R"((\d+) cargo levels)"), 0) << r.out;
    EXPECT_GT(number(r.out, R"((\d+) ads on screen)"), 0) << r.out;
    EXPECT_GT(number(r.out, R"((\d+) ad requests)"), 0) << r.out;
    EXPECT_GT(number(r.out, R"(checks: (\d+) after frames)"), 1000) << r.out;
}

TEST(SoakBinary, BadArguments) {
    for (const char* args : {"soak --sessions 0", "soak --seed -1", "soak --kills", "soak --frobnicate"}) {
        BinaryRun r = sandcrest(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    }
    // The journal descriptor must be one this process may write, past standard error.
    for (const char* args : {"soak --journal-fd 0", "soak --journal-fd 2", "soak --journal-fd 9",
                             "soak --journal-fd 9 9</dev/null"}) {
        BinaryRun r = sandcrest(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find("sandcrest soak: --journal-fd"), std::string::npos) << args << "\n" << r.out;
    }
    BinaryRun help = sandcrest("soak --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--kills N"), std::string::npos);
}

// Fresh installs go inside the data folder, each one replacing the last; with
// --keep-data every session plays on the folder itself.
TEST(SoakBinary, FreshInstallsGoInsideTheDataFolder) {
    namespace fs = std::filesystem;
    const fs::path d = fs::temp_directory_path() / ("sandcrest-soak-" + std::to_string(::getpid()));
    fs::remove_all(d);
    const std::string shortRun = " --sessions 20 --max-session 16 --fps 30 --seed 3 --data-dir " + d.string();
    BinaryRun r = sandcrest("soak" + shortRun);
    ASSERT_EQ(r.code, 0) << r.out;
    const long fresh = number(r.out, R"(\((\d+) fresh installs\))");
    ASSERT_GE(fresh, 2) << "the seed must give more than one install\n" << r.out;
    std::vector<std::string> installs;
    for (const auto& e : fs::directory_iterator(d))
        if (e.is_directory()) installs.push_back(e.path().filename().string());
    EXPECT_EQ(installs, std::vector<std::string>{"install-" + std::to_string(fresh - 1)}) << "only the last install is kept";
    EXPECT_TRUE(fs::exists(d / installs.back() / sc::kPreferenceFileName));
    EXPECT_FALSE(fs::exists(d / sc::kPreferenceFileName));

    fs::remove_all(d);
    r = sandcrest("soak --keep-data" + shortRun);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("(0 fresh installs)"), std::string::npos) << r.out;
    for (const auto& e : fs::directory_iterator(d)) EXPECT_FALSE(e.is_directory()) << e.path();
    {
        sc::PreferenceStore store(d / sc::kPreferenceFileName);
        EXPECT_EQ(store.getInt("First1"), 1) << "the sessions played on the folder itself";
    }
    fs::remove_all(d);
}

}  // namespace
