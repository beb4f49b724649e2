// The real `sandcrest soak`: a short soak plays levels, ads and purchases with
// every invariant holding, and the crash test survives its kills. Long runs are
// the same commands with more sessions and kills (docs/PERFORMANCE.md).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <regex>
#include <string>

namespace {

// Sanitizer builds run the game 10 to 30 times slower: fewer and shorter sessions.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSessions = 10;
constexpr const char* kSessionLength = " --max-session 150 --fps 30";
constexpr int kKills = 12;
#else
constexpr int kSessions = 60;
constexpr const char* kSessionLength = "";
constexpr int kKills = 40;
#endif

struct ProcessRun {
    int code = -1;
    std::string out;
};

ProcessRun sandcrest(const std::string& args) {
    const std::string cmd = std::string("\"") + SANDCREST_BINARY + "\" " + args + " 2>&1";
    ProcessRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

long number(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) return -1;
    return std::stol(m[1]);
}

TEST(SoakBinary, AShortSoakPlaysTheGameAndHoldsEveryInvariant) {
    ProcessRun r = sandcrest("soak --sessions " + std::to_string(kSessions) + kSessionLength + " --seed 13");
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

TEST(SoakBinary, SavedKeysSurviveBeingKilled) {
    ProcessRun r = sandcrest("soak --kills " + std::to_string(kKills) + " --max-life 1.0 --seed 5");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(std::to_string(kKills) + " trials, 0 failed\n"), std::string::npos) << r.out;
    EXPECT_EQ(number(r.out, R"((\d+) killed by SIGKILL)"), kKills) << r.out;
    // The kills must have met the game writing (a sanitizer build writes less in the same time).
    EXPECT_GT(number(r.out, R"((\d+) saved-key writes announced)"), kKills / 2) << r.out;
}

TEST(SoakBinary, BadArguments) {
    for (const char* args : {"soak --sessions 0", "soak --seed -1", "soak --kills", "soak --frobnicate"}) {
        ProcessRun r = sandcrest(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
    }
    // The journal descriptor must be one this process may write, past standard error.
    for (const char* args : {"soak --journal-fd 0", "soak --journal-fd 2", "soak --journal-fd 9",
                             "soak --journal-fd 9 9</dev/null"}) {
        ProcessRun r = sandcrest(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find("sandcrest soak: --journal-fd"), std::string::npos) << args << "\n" << r.out;
    }
    ProcessRun help = sandcrest("soak --help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--kills N"), std::string::npos);
}

}  // namespace
