// The shared command-line handling: the number checks every option goes through,
// and what a parse answers for help, a mistake and words in their order.
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The check's complaint about `text`, empty when it passes.
std::string check(const CLI::Validator& v, std::string text) { return v(text); }

struct NumberCase {
    const char* text;
    bool passes;
};

TEST(Arguments, WholeNumbersAreDigitsUpToTheLargestUnsigned) {
    const NumberCase cases[] = {{"0", true},     {"007", true},  {"18446744073709551615", true},
                                {"18446744073709551616", false}, {"-1", false},  {"+1", false},
                                {"", false},     {" 3", false},  {"1.0", false}, {"1e3", false}};
    for (const NumberCase& c : cases) EXPECT_EQ(check(cli::wholeNumber(), c.text).empty(), c.passes) << c.text;
    EXPECT_EQ(check(cli::wholeNumber(), "-1"), "a whole number, not \"-1\"");
    EXPECT_EQ(check(cli::wholeNumber(), "18446744073709551616"),
              "a whole number up to 18446744073709551615, not \"18446744073709551616\"");
}

TEST(Arguments, IntegersAndNumbersIncludeBothEndsAndNothingPast) {
    const NumberCase integers[] = {{"-2", true},  {"5", true},   {"0", true},  {"-3", false}, {"6", false},
                                   {"2.0", false}, {"+1", false}, {"", false}, {"99999999999999999999", false}};
    for (const NumberCase& c : integers) EXPECT_EQ(check(cli::integerFrom(-2, 5), c.text).empty(), c.passes) << c.text;
    EXPECT_EQ(check(cli::integerFrom(-2, 5), "6"), "an integer from -2 to 5, not \"6\"");

    const NumberCase numbers[] = {{"0", true},    {"1", true},     {"0.25", true},  {"1e-3", true}, {"-0.0001", false},
                                  {"1.0001", false}, {"nan", false}, {"inf", false}, {"", false},   {"0.5x", false}};
    for (const NumberCase& c : numbers) EXPECT_EQ(check(cli::numberFrom(0, 1), c.text).empty(), c.passes) << c.text;
    EXPECT_EQ(check(cli::numberFrom(0, 2.5), "3"), "a number from 0 to 2.5, not \"3\"");
}

class ParseArguments : public ::testing::Test {
protected:
    ParseArguments() : app("a test command", "sandcrest test") {
        cli::setUpCommand(app);
        app.add_option("first", first);
        app.add_option("second", second);
        app.add_option("--count", count)->check(cli::integerFrom(1, 9));
    }
    CLI::App app;
    std::string first, second;
    int count = 0;
};

TEST_F(ParseArguments, WordsKeepTheirOrder) {
    EXPECT_EQ(cli::parseArguments(app, {"one", "--count", "3", "two"}), std::nullopt);
    EXPECT_EQ(first, "one");
    EXPECT_EQ(second, "two");
    EXPECT_EQ(count, 3);
}

TEST_F(ParseArguments, HelpEndsTheRunWithZero) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(cli::parseArguments(app, {"--help"}), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Usage:"), std::string::npos) << out;
    EXPECT_NE(out.find("print this help and exit"), std::string::npos) << out;
}

TEST_F(ParseArguments, AMistakeIsOneLineOnStderrAndTwo) {
    for (const std::vector<std::string>& words : {std::vector<std::string>{"--count", "12"},
                                                  std::vector<std::string>{"--colour"}}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(cli::parseArguments(app, words), 2) << words[0];
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("sandcrest test: ", 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        EXPECT_NE(err.find("(see sandcrest test --help)"), std::string::npos) << err;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(cli::badArguments(app, "no script\ngiven"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "sandcrest test: no script\\ngiven (see sandcrest test --help)\n")
        << "a line break in the reason is shown, never obeyed";
}

}  // namespace
