#include <gtest/gtest.h>

#include "engine/engine_test_support.h"

#include <fstream>
#include "engine/ui/widgets.h"

using namespace sc;
using namespace enginetest;

namespace {

// The pointer is compared whole, while expectedFragment only has to occur somewhere in the
// expected text, so wording around it may change freely. An empty pointer stands for the document
// itself, as in the first two rows of the table.
struct BadCase {
    const char* json;
    const char* pointer;
    const char* expectedFragment;
};

class SceneFileErrors : public ::testing::TestWithParam<BadCase> {
protected:
    // Runs once before the first row. Without it even the rows with a correct "Recorder" would be
    // refused at their type, ahead of the mistake they are meant to show.
    static void SetUpTestSuite() { registerTestTypes(); }
};

TEST_P(SceneFileErrors, NamesFileJsonPointerAndExpectation) {
    const BadCase& c = GetParam();
    SceneError err;
    auto desc = parseScene(c.json, "scenes/bad.json", err);
    // Stops here if the document was accepted, since err then has no refusal to compare.
    ASSERT_FALSE(desc);
    EXPECT_EQ(err.file, "scenes/bad.json");
    EXPECT_EQ(err.pointer, c.pointer);
    EXPECT_NE(err.expected.find(c.expectedFragment), std::string::npos) << err.message();
}

// Indices count from 0 within their own array, so the second component of the second child of the
// second root is /objects/1/children/1/components/1. Inside a key, "~" is written "~0" and "/" is
// written "~1", which turns "a/b~c" into "a~1b~0c". A target that resolves to an object without
// the named component is reported at the target, and a handler lacking its argument at "arg". Rows
// are named by position, case0 onwards, so a row put in the middle renames those after it.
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
                "/objects/0/components/0/events/onClick/0/target", "carrying a Recorder"},
        // A component's place is worked out again from the tree when it is refused.
        BadCase{R"({"name":"x","objects":[{"name":"a"},{"name":"b","children":[{"name":"c"},{"name":"d",
                 "components":[{"type":"Recorder"},{"type":"Recorder","fields":{"valu":1}}]}]}]})",
                "/objects/1/children/1/components/1/fields/valu", "field of Recorder"},
        BadCase{R"({"name":"x","objects":[{"name":"a","a/b~c":1}]})", "/objects/0/a~1b~0c", "one of name, tag"},
        BadCase{R"({"name":"x","objects":[{"name":"a","components":[{"type":"Recorder","fields":{"a/b":1}}]}]})",
                "/objects/0/components/0/fields/a~1b", "field of Recorder"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The whole message, for the cases whose text is built only on refusal.
TEST(SceneFileMessages, EnumAndReferenceRefusalsReadInFull) {
    // Called here too because a plain TEST has no fixture to do it and may be run alone by a
    // filter. Several suites call it in one process, so it has to tolerate being repeated.
    registerTestTypes();
    // Each pair is a document and its exact message: file, pointer, then what was expected. An
    // unknown enum name and a number give the same text. The last pair shows that a trailing slash
    // matters: "/a/b" would name an object, but "/a/b/" does not.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name":"x","objects":[{"name":"a","components":[{"type":"Shape","fields":{"kind":"Cone"}}]}]})",
         "s.json: /objects/0/components/0/fields/kind: expected one of Box, Sphere, Cylinder, Plane, Arrow"},
        {R"({"name":"x","objects":[{"name":"a","components":[{"type":"Shape","fields":{"kind":5}}]}]})",
         "s.json: /objects/0/components/0/fields/kind: expected one of Box, Sphere, Cylinder, Plane, Arrow"},
        {R"({"name":"x","objects":[{"name":"a","children":[{"name":"b"}]},{"name":"c","components":[{"type":"Button",
            "events":{"onClick":[{"target":"/a/b/","type":"Recorder","handler":"Poke"}]}}]}]})",
         "s.json: /objects/1/components/0/events/onClick/0/target: expected the path of an object in this scene, "
         "not \"/a/b/\""},
    };
    for (const auto& [json, message] : cases) {
        SceneError err;
        EXPECT_FALSE(parseScene(json, "s.json", err));
        EXPECT_EQ(err.message(), message);
    }
}

// A target path can fit several objects, because root names may repeat and a name may itself
// contain a slash. The three documents check which one is chosen when "/a/b" fits both a child and
// a root, and when it fits the root alone.
TEST(SceneFileReferences, FirstObjectInFileOrderWithThePathWins) {
    registerTestTypes();
    // Two "a" roots: only the second has a child "b"; a root whose own name holds a slash.
    SceneError err;
    auto desc = parseScene(R"({"name":"x","objects":[{"name":"a"},{"name":"a","children":[{"name":"b"}]},
        {"name":"a/b"},{"name":"r","components":[{"type":"Button","events":{"onClick":[
            {"target":"/a/b","type":"Recorder","handler":"Poke"},{"target":"/a","type":"Recorder","handler":"Poke"}]}},
            {"type":"Recorder"}]}]})",
                           "s.json", err);
    ASSERT_FALSE(desc) << "the targets carry no Recorder";
    // Both bindings aim at objects without a Recorder, yet the pointer names binding 0: the first
    // one refused is the one reported.
    EXPECT_EQ(err.pointer, "/objects/3/components/0/events/onClick/0/target");
    desc = parseScene(R"({"name":"x","objects":[{"name":"a"},{"name":"a","children":[{"name":"b",
        "components":[{"type":"Recorder"}]}]},{"name":"a/b","components":[{"type":"Recorder"}]},
        {"name":"r","components":[{"type":"Button","events":{"onClick":[
            {"target":"/a/b","type":"Recorder","handler":"Poke"}]}}]}]})",
                      "s.json", err);
    ASSERT_TRUE(desc) << err.message();
    // The button sits on the last root, hence nodes.back(). A binding's target is an index into
    // desc->nodes, not a pointer, so it has to be used with the same description.
    const auto& binding = desc->nodes.back().components[0].events[0].bindings[0];
    EXPECT_EQ(desc->nodes[static_cast<std::size_t>(binding.target)].name, "b");  // file order: a's child first
    desc = parseScene(R"({"name":"x","objects":[{"name":"a"},{"name":"a/b","components":[{"type":"Recorder"}]},
        {"name":"r","components":[{"type":"Button","events":{"onClick":[
            {"target":"/a/b","type":"Recorder","handler":"Poke"}]}}]}]})",
                      "s.json", err);
    ASSERT_TRUE(desc) << err.message();
    // With no child "b" under "a", the path falls to the root named "a/b", which is node 1 after
    // "a" at node 0.
    EXPECT_EQ(desc->nodes.back().components[0].events[0].bindings[0].target, 1);
}

// A file of more objects than a scene may hold is refused at the first one past
// the cap, nested or not; the cap itself is accepted.
TEST(SceneFileCaps, ObjectsPastTheCapAreRefusedNamingTheCap) {
    auto file = [](std::size_t roots, std::size_t children) {
        std::string json = R"({"name":"x","objects":[)";
        for (std::size_t k = 0; k < roots; ++k) json += std::string(k ? "," : "") + R"({"name":"o"})";
        if (children) {
            json += R"(,{"name":"p","children":[)";
            for (std::size_t k = 0; k < children; ++k) json += std::string(k ? "," : "") + R"({"name":"c"})";
            json += "]}";
        }
        return json + "]}";
    };
    SceneError err;
    EXPECT_TRUE(parseScene(file(kMaxSceneObjects, 0), "many.json", err)) << err.message();
    ASSERT_FALSE(parseScene(file(kMaxSceneObjects + 1, 0), "many.json", err));
    EXPECT_EQ(err.message(), "many.json: /objects/65536: expected at most 65536 objects in one scene (the cap); this is one more");
    ASSERT_FALSE(parseScene(file(10, kMaxSceneObjects - 10), "many.json", err));
    EXPECT_EQ(err.pointer, "/objects/10/children/" + std::to_string(kMaxSceneObjects - 11));
}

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
    // The field starts at 3 and the Add binding passes its arg of 4, giving 7; one click runs both
    // bindings.
    EXPECT_EQ(rec->value, 7);
    EXPECT_EQ(journal().back(), "ctl.Poke");
}

TEST_F(SceneFileLoad, ARefusedSceneLeavesTheCurrentOneRunning) {
    auto good = dir / "good.json";
    auto bad = dir / "bad.json";
    // Each stream is a temporary, so it is flushed and closed at the end of its own statement,
    // before the engine opens the files.
    std::ofstream(good) << R"({"name":"Good","objects":[{"name":"keep","components":[{"type":"Recorder"}]}]})";
    std::ofstream(bad) << R"({"name":"Bad","objects":[{"name":"a","components":[{"type":"Nope"}]}]})";
    engine->setBuildList({{0, "Good", good}, {1, "Bad", bad}});
    ASSERT_TRUE(engine->launch());
    // The frame that follows gives the requested load its chance to happen; the checks after it
    // would prove little if made straight away.
    engine->loadScene(1);
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), 0);
    EXPECT_NE(find("keep"), nullptr);
    bool named = false;
    // Searches the log from its beginning for one error line holding both file name and pointer.
    // Using find lets any directory path stand before "bad.json".
    for (auto& l : Log::since(0))
        named = named || (l.level == LogLevel::Error && l.text.find("bad.json: /objects/0/components/0/type") != std::string::npos);
    EXPECT_TRUE(named);
}

}  // namespace
