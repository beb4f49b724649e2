#include <gtest/gtest.h>

#include "cli/sim/script.h"

using namespace cli;

namespace {

struct LexCase {
    const char* line;
    std::vector<Token> words;
};

class Lexing : public ::testing::TestWithParam<LexCase> {};

TEST_P(Lexing, SplitsWordsQuotesAndComments) {
    std::vector<Token> out;
    auto err = tokenize(GetParam().line, out);
    ASSERT_FALSE(err) << *err;
    EXPECT_EQ(out, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Lexing,
    ::testing::Values(LexCase{"", {}}, LexCase{"   # only a comment", {}}, LexCase{"#comment", {}},
                      LexCase{"wait 1.5", {{"wait"}, {"1.5"}}},
                      LexCase{"wait 2 # trailing comment", {{"wait"}, {"2"}}},
                      LexCase{"expect visible #Panel true", {{"expect"}, {"visible"}, {"#Panel"}, {"true"}}},
                      LexCase{R"(expect text #T "a \"b\" \\ c")", {{"expect"}, {"text"}, {"#T"}, {R"(a "b" \ c)", true}}},
                      LexCase{R"(type #Name "")", {{"type"}, {"#Name"}, {"", true}}},
                      LexCase{"  frames\t3  ", {{"frames"}, {"3"}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(LexingErrors, UnterminatedStringsAndBadEscapesAreReported) {
    std::vector<Token> out;
    EXPECT_TRUE(tokenize(R"(expect text #T "open)", out));
    EXPECT_TRUE(tokenize(R"(expect text #T "bad \q")", out));
    EXPECT_TRUE(tokenize(R"(expect te"xt)", out));
}

TEST(ScriptParse, ErrorsNameTheScriptAndLine) {
    std::string err;
    auto s = parseScript("s.scn", "wait 1\n\nexpect text #T \"x\n", err);
    EXPECT_FALSE(s);
    EXPECT_EQ(err, "s.scn:3: unterminated string");
    auto ok = parseScript("s.scn", "wait 1\n# c\n\nframes 2\n", err);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->lines.size(), 2u);
    EXPECT_EQ(ok->lines[1].number, 4);
}

}  // namespace
