// Percent-encoding and the system URL opener (with a stand-in "xdg-open" on PATH
// that writes down the arguments it was given).
#include "engine/io/open_url.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/io/data_dir.h"

namespace sc {
namespace {

namespace fs = std::filesystem;

// One row of the encoding table. The texts are std::string, not char pointers, so that a row can
// hold a zero byte, as ControlAndNul does by passing its length of 4.
struct EncodeCase {
    // Becomes the test's name suffix through the lambda at the end of the suite, so it has to be
    // unique and made of letters and digits.
    const char* name;
    std::string in;
    std::string out;
};

class PercentEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncodeTest, KeepsUnreservedAndEncodesEveryOtherByte) {
    EXPECT_EQ(percentEncode(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PercentEncodeTest,
    ::testing::Values(EncodeCase{"PackageId", "com.velmarot.sandcrest", "com.velmarot.sandcrest"},
                      EncodeCase{"Unreserved", "AZaz09-._~", "AZaz09-._~"},
                      EncodeCase{"QueryBreakers", "a&b=c#d?e/f", "a%26b%3Dc%23d%3Fe%2Ff"},
                      EncodeCase{"PercentItself", "100%", "100%25"},
                      EncodeCase{"SpaceAndPlus", "a b+c", "a%20b%2Bc"},
                      EncodeCase{"ShellCharacters", "$(x);`y`|'\"", "%24%28x%29%3B%60y%60%7C%27%22"},
                      EncodeCase{"Utf8", "\xC3\xA9", "%C3%A9"},
                      EncodeCase{"ControlAndNul", std::string("a\n\0b", 4), "a%0A%00b"},
                      EncodeCase{"HighByte", "\xFF", "%FF"}, EncodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct UrlCase {
    const char* url;
    bool openable;
};

// The accepted rows show that the scheme's case does not matter and that a path may be missing.
// The refused ones cover other schemes, an empty host, a space, a newline, a non-ASCII byte and
// text ahead of the scheme.
TEST(OpenUrlTest, OnlyPlainHttpsAddressesAreOpenable) {
    const UrlCase cases[] = {
        {"https://play.google.com/store/apps/details?id=com.a", true},
        {"HTTPS://example.org/", true},
        {"https://example.org", true},
        {"http://example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"https://example.org/\xC3\xA9", false},
        {"-https://example.org/", false},
        {"", false},
    };
    for (const UrlCase& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.openable) << c.url;
}

// Puts a stand-in opener first on PATH for the test's lifetime.
class SystemOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempDataDir();
        const fs::path script = dir_ / "xdg-open";
        // The script writes args.part and then renames it, so args() cannot pick up a half-written
        // file. printf repeats its format for each argument: a single argument u gives "1|u|".
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s|' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.part\"\n"
                                 "mv \"$(dirname \"$0\")/args.part\" \"$(dirname \"$0\")/args\"\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // Copied before setenv runs, because the pointer from getenv may not outlive a change to
        // the variable.
        oldPath_ = path ? path : "";
        // The old entries stay behind the new one, since the script itself still needs sh, dirname
        // and mv.
        setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The arguments the stand-in received ("COUNT|ARG|..."), or "" after `limit`.
    std::string args(std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
        // Polls because the script runs in another process and may finish after openUrlWithSystem
        // has returned.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (fs::exists(dir_ / "args")) {
                std::ifstream in(dir_ / "args");
                std::ostringstream ss;
                ss << in.rdbuf();
                return ss.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return "";
    }

    fs::path dir_;
    std::string oldPath_;
};

TEST_F(SystemOpenerTest, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    // ${IFS} takes the place of spaces, which would get the address refused before the opener ran.
    // A shell expanding this text would create one of the two files.
    const std::string url = "https://example.org/a;touch${IFS}" + (dir_ / "pwned").string() + ";$(touch${IFS}" +
                            (dir_ / "pwned2").string() + ")";
    ASSERT_TRUE(openUrlWithSystem(url));
    // Waiting for the arguments first means the script has done its work before the two files are
    // looked for.
    EXPECT_EQ(args(), "1|" + url + "|");
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
    EXPECT_FALSE(fs::exists(dir_ / "pwned2"));
}

TEST_F(SystemOpenerTest, RefusedAddressesStartNothing) {
    for (const char* url : {"http://example.org/", "file:///etc/passwd", "https://example.org/a b"})
        EXPECT_FALSE(openUrlWithSystem(url)) << url;
    // Nothing is expected to arrive, so this waits out the whole limit; 300 ms keeps that short.
    EXPECT_EQ(args(std::chrono::milliseconds(300)), "");
}

TEST_F(SystemOpenerTest, AMissingOpenerIsReportedNotFatal) {
    setenv("PATH", (dir_ / "nothing-here").c_str(), 1);
    EXPECT_FALSE(openUrlWithSystem("https://example.org/"));
}

}  // namespace
}  // namespace sc
