#include <gtest/gtest.h>

#include "cli/sim/script.h"
#include "cli/sim/target.h"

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

struct TargetCase {
    const char* text;
    TargetPath::Base base;
    const char* name;
    int index;  // -1: none
    std::vector<std::string> steps;  // "/k" or ".field" or ".field[i]"
};

std::string stepText(const TargetPath::Step& s) {
    if (s.child) return "/" + std::to_string(s.childIndex);
    std::string t = "." + s.field;
    if (s.element) t += "[" + std::to_string(*s.element) + "]";
    return t;
}

class TargetSyntax : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetSyntax, Parses) {
    const TargetCase& c = GetParam();
    std::string err;
    auto t = parseTarget(c.text, err);
    ASSERT_TRUE(t) << err;
    EXPECT_EQ(t->base, c.base);
    EXPECT_EQ(t->name, c.name);
    EXPECT_EQ(t->index.value_or(-1), c.index);
    std::vector<std::string> got;
    for (auto& s : t->steps) got.push_back(stepText(s));
    EXPECT_EQ(got, c.steps);
}

using B = TargetPath::Base;
INSTANTIATE_TEST_SUITE_P(
    Table, TargetSyntax,
    ::testing::Values(TargetCase{"MainMenu", B::Type, "MainMenu", -1, {}},
                      TargetCase{"Car[3]", B::Type, "Car", 3, {}},
                      TargetCase{"MainMenu.Level_Buttons[14]/1", B::Type, "MainMenu", -1, {".Level_Buttons[14]", "/1"}},
                      TargetCase{"MainMenu[0].ins", B::Type, "MainMenu", 0, {".ins"}},
                      TargetCase{"#Play Button/0/2", B::Name, "Play Button", -1, {"/0", "/2"}},
                      TargetCase{"#Dotted.Name", B::Name, "Dotted.Name", -1, {}},
                      TargetCase{"tag:CheckPoints/0", B::Tag, "CheckPoints", -1, {"/0"}},
                      TargetCase{"@player", B::Player, "", -1, {}},
                      TargetCase{"@player/0", B::Player, "", -1, {"/0"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TargetSyntaxErrors, AreRefusedWithAReason) {
    for (const char* bad : {"", "#", "tag:", "Car[", "Car[x]", "Car[]", "A.", "A/", "A/x", "A.b[", "A!b", ".field"}) {
        std::string err;
        EXPECT_FALSE(parseTarget(bad, err)) << bad;
        EXPECT_FALSE(err.empty()) << bad;
    }
}

}  // namespace
