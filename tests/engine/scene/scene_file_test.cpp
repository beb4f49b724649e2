#include <gtest/gtest.h>

#include "engine/engine_test_support.h"

#include <fstream>
#include "engine/ui/widgets.h"

using namespace sc;
using namespace enginetest;

namespace {

struct BadCase {
    const char* json;
    const char* pointer;
    const char* expectedFragment;
};

class SceneFileErrors : public ::testing::TestWithParam<BadCase> {
protected:
    static void SetUpTestSuite() { registerTestTypes(); }
};

TEST_P(SceneFileErrors, NamesFileJsonPointerAndExpectation) {
    const BadCase& c = GetParam();
    SceneError err;
    auto desc = parseScene(c.json, "scenes/bad.json", err);
    ASSERT_FALSE(desc);
    EXPECT_EQ(err.file, "scenes/bad.json");
    EXPECT_EQ(err.pointer, c.pointer);
    EXPECT_NE(err.expected.find(c.expectedFragment), std::string::npos) << err.message();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileErrors,
    ::testing::Values(
        BadCase{"{", "", "valid JSON"},
        BadCase{R"([1])", "", "JSON object"},
        BadCase{R"({"objects":[]})", "/name", "name"},
        BadCase{R"({"name":"x","objects":[{"tag":"a"}]})", "/objects/0/name", "non-empty object name"},
        BadCase{R"({"name":"x","objects":[{"name":"a","position":[1,2]}]})", "/objects/0/position", "3 numbers"},
        BadCase{R"({"name":"x","objects":[{"name":"a","components":[{"type":"Nope"}]}]})",
                "/objects/0/components/0/type", "registered component type"},
        BadCase{R"({"name":"x","objects":[{"name":"a","components":[{"type":"Recorder","fields":{"valu":1}}]}]})",
                "/objects/0/components/0/fields/valu", "field of Recorder"},
        BadCase{R"({"name":"x","objects":[{"name":"a","components":[{"type":"Recorder","fields":{"value":1.5}}]}]})",
                "/objects/0/components/0/fields/value", "integer"},
        BadCase{R"({"name":"x","objects":[{"name":"a","components":[{"type":"Shape","fields":{"kind":5}}]}]})",
                "/objects/0/components/0/fields/kind", "one of Box, Sphere, Cylinder, Plane, Arrow"},
        BadCase{R"({"name":"x","objects":[{"name":"a","children":[{"name":"b","components":[{"type":"Button",
                 "events":{"onClick":[{"target":"/a/zz","type":"Recorder","handler":"Poke"}]}}]}]}]})",
                "/objects/0/children/0/components/0/events/onClick/0/target", "path of an object"},
        BadCase{R"({"name":"x","objects":[{"name":"a","components":[{"type":"Recorder"},{"type":"Button",
                 "events":{"onClick":[{"target":"/a","type":"Recorder","handler":"Add"}]}}]}]})",
                "/objects/0/components/1/events/onClick/0/arg", "kind int"},
        BadCase{R"({"name":"x","objects":[{"name":"a","components":[{"type":"Button",
                 "events":{"onClick":[{"target":"/a","type":"Recorder","handler":"Poke"}]}}]}]})",
                "/objects/0/components/0/events/onClick/0/target", "carrying a Recorder"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

class SceneFileLoad : public EngineTest {};

TEST_F(SceneFileLoad, FieldsReferencesAndBindingsAreApplied) {
    loadText(R"({"name":"x","objects":[
        {"name":"Ctl","components":[{"type":"Recorder","fields":{"label":"ctl","value":3}}]},
        {"name":"Btn","components":[{"type":"Button","events":{"onClick":[
            {"target":"/Ctl","type":"Recorder","handler":"Add","arg":4},
            {"target":"/Ctl","type":"Recorder","handler":"Poke"}]}}]}]})");
    auto* rec = find("Ctl")->getComponent<Recorder>();
    EXPECT_EQ(rec->value, 3);
    EXPECT_TRUE(find("Btn")->getComponent<Button>()->click());
    EXPECT_EQ(rec->value, 7);
    EXPECT_EQ(journal().back(), "ctl.Poke");
}

TEST_F(SceneFileLoad, ARefusedSceneLeavesTheCurrentOneRunning) {
    auto good = dir / "good.json";
    auto bad = dir / "bad.json";
    std::ofstream(good) << R"({"name":"Good","objects":[{"name":"keep","components":[{"type":"Recorder"}]}]})";
    std::ofstream(bad) << R"({"name":"Bad","objects":[{"name":"a","components":[{"type":"Nope"}]}]})";
    engine->setBuildList({{0, "Good", good}, {1, "Bad", bad}});
    ASSERT_TRUE(engine->launch());
    engine->loadScene(1);
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), 0);
    EXPECT_NE(find("keep"), nullptr);
    bool named = false;
    for (auto& l : Log::since(0))
        named = named || (l.level == LogLevel::Error && l.text.find("bad.json: /objects/0/components/0/type") != std::string::npos);
    EXPECT_TRUE(named);
}

}  // namespace
