#include <gtest/gtest.h>

#include "cli/sim/target.h"
#include "engine/scene/object.h"
#include "engine/ui/widgets.h"
#include "support/game_fixture.h"

using namespace sc;
using namespace cli;

namespace {

class Panel : public Component {
public:
    int count = 0;
    Handle<Object> target;
    std::vector<Handle<Object>> items;
    std::vector<int> numbers;
    static int shared;
};
int Panel::shared = 7;

class TargetResolve : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        TypeRegistry::instance()
            .add<Panel>("Panel")
            .field("count", &Panel::count)
            .field("target", &Panel::target)
            .field("items", &Panel::items)
            .field("numbers", &Panel::numbers)
            .staticField("shared", &Panel::shared, 7);
        loadSceneText(R"({"name":"t","objects":[
          {"name":"A","components":[{"type":"Panel","fields":{"count":1,"target":"/B","items":["/B","/C/D"],"numbers":[4,5]}}]},
          {"name":"B","tag":"T","children":[{"name":"B0"},{"name":"B1","children":[{"name":"B10"}]}]},
          {"name":"C","children":[{"name":"D","components":[{"type":"Panel"}]}]},
          {"name":"Off","active":false,"tag":"T","components":[{"type":"Panel"}]},
          {"name":"Twin"},{"name":"Twin"}]})");
    }
    ResolveResult go(const std::string& text) {
        std::string err;
        auto t = parseTarget(text, err);
        EXPECT_TRUE(t) << err;
        return resolveTarget(*t, engine().world(), nullptr);
    }
    std::string objectName(const std::string& text) {
        auto r = go(text);
        return r.status == ResolveStatus::Ok && r.value.object ? r.value.object->name : "<" + r.message + ">";
    }
};

TEST_F(TargetResolve, ObjectForms) {
    struct {
        const char* text;
        const char* object;
    } cases[] = {
        {"Panel[0]", "A"},           // first active Panel in scene order
        {"Panel[1]", "D"},           // the inactive one is skipped
        {"Panel[0].target", "B"},    // a reference field names its object
        {"Panel[0].items[1]", "D"},  // an element of a list of references
        {"Panel[0].target/1/0", "B10"},
        {"#B/1", "B1"},
        {"#Off", "Off"},  // by name: active or not
        {"tag:T", "B"},   // by tag: active objects only
    };
    for (auto& c : cases) EXPECT_EQ(objectName(c.text), c.object) << c.text;
}

TEST_F(TargetResolve, FieldsAndStatics) {
    auto r = go("Panel[0].numbers[1]");
    ASSERT_EQ(r.status, ResolveStatus::Ok);
    ASSERT_TRUE(r.value.field);
    EXPECT_EQ(std::get<int>(r.value.field->get()), 5);
    auto s = go("Panel.shared");  // a static needs no single live component
    ASSERT_EQ(s.status, ResolveStatus::Ok) << s.message;
    EXPECT_EQ(std::get<int>(s.value.field->get()), 7);
    EXPECT_TRUE(s.value.field->set(Value{9}));
    EXPECT_EQ(Panel::shared, 9);
}

TEST_F(TargetResolve, WhatDoesNotResolve) {
    struct {
        const char* text;
        ResolveStatus status;
    } cases[] = {
        {"Panel", ResolveStatus::Error},  // three live Panels: ambiguous
        {"Nope", ResolveStatus::Error},   // unknown type
        {"Panel[0].nope", ResolveStatus::Error},
        {"Panel[5]", ResolveStatus::NotFound},
        {"Panel[0].numbers[2]", ResolveStatus::NotFound},
        {"#Twin", ResolveStatus::Error},  // ambiguous name
        {"#Missing", ResolveStatus::NotFound},
        {"#B/7", ResolveStatus::NotFound},
        {"Panel[0].count/0", ResolveStatus::NotFound},  // an int holds no object
        {"@player", ResolveStatus::Error},              // no provider installed here
    };
    for (auto& c : cases) EXPECT_EQ(go(c.text).status, c.status) << c.text;
}

// Syntax alone: the indexes and child counts a target may carry, and the
// message each kind of bad one gets.
TEST(TargetParse, IndexesAreDigitsInBracketsAndChildrenDigitsAfterASlash) {
    const std::pair<const char*, int> good[] = {
        {"Panel[0]", 0}, {"Panel[007]", 7}, {"Panel[123456789]", 123456789},
    };
    for (auto [text, index] : good) {
        std::string err;
        auto t = parseTarget(text, err);
        ASSERT_TRUE(t) << text << ": " << err;
        EXPECT_EQ(t->index, index) << text;
    }
    std::string err;
    auto t = parseTarget("Panel.items[2]/3.count", err);
    ASSERT_TRUE(t) << err;
    ASSERT_EQ(t->steps.size(), 3u);
    EXPECT_EQ(t->steps[0].element, 2);
    EXPECT_TRUE(t->steps[1].child);
    EXPECT_EQ(t->steps[1].childIndex, 3);
    EXPECT_EQ(t->steps[2].field, "count");

    const std::pair<const char*, const char*> bad[] = {
        {"Panel[", "a bad index in \"Panel[\""},
        {"Panel[]", "a bad index"},
        {"Panel[3", "a bad index"},
        {"Panel[3x]", "a bad index"},
        {"Panel[-1]", "a bad index"},
        {"Panel[ 1]", "a bad index"},
        {"Panel[1234567890]", "a bad index"},
        {"Panel.items[2", "a bad index in \"Panel.items[2\""},
        {"Panel.items[2]]", "unexpected \"]\""},
        {"#B/", "\"/\" must be followed by a child index in \"#B/\""},
        {"#B/x", "must be followed by a child index"},
        {"#B/1234567890", "must be followed by a child index"},
        {"Panel.", "\".\" must be followed by a field name"},
        {"#", "\"#\" needs an object name"},
        {"tag:/0", "\"tag:\" needs a tag"},
        {"", "an empty target"},
        {"[0]", "a target must start with"},
    };
    for (auto [text, want] : bad) {
        std::string why;
        EXPECT_FALSE(parseTarget(text, why)) << text;
        EXPECT_NE(why.find(want), std::string::npos) << text << ": " << why;
    }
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
