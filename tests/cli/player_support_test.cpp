// What the headless players read of the game without knowing its classes: a
// field by name (none for a list, an unknown name or no component), a bool
// field with its fallback, whether an object field's object is on screen, the
// live instance of a class-wide `ins` reference, ids that tell objects apart
// even when one reuses a destroyed one's slot, and the runner's commands by name.
#include "cli/player_support.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/sim/runner.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "support/game_fixture.h"

namespace {

class PlayerSupport : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        loadSceneText(R"({"name":"t","objects":[
            {"name":"Target"},
            {"name":"Off","active":false},
            {"name":"Parent","active":false,"children":[{"name":"Child"}]},
            {"name":"ToTarget","components":[{"type":"GuideArrow","fields":{"follow":"/Target","height":4}}]},
            {"name":"ToOff","components":[{"type":"GuideArrow","fields":{"follow":"/Off"}}]},
            {"name":"ToChild","components":[{"type":"GuideArrow","fields":{"follow":"/Parent/Child"}}]},
            {"name":"ToNothing","components":[{"type":"GuideArrow"}]},
            {"name":"Music","components":[{"type":"MusicPlayer","fields":{"levelClips":["music/level_a.wav"]}}]},
            {"name":"Sound","components":[{"type":"AudioSource","fields":{"loop":true}}]}]})");
    }
    sc::Component* component(const char* object) {
        sc::Object* o = find(object);
        EXPECT_NE(o, nullptr) << object;
        return o && !o->components().empty() ? o->components().front().get() : nullptr;
    }
};

TEST_F(PlayerSupport, AFieldByNameIsNoneForAListAnUnknownNameOrNoComponent) {
    auto height = cli::fieldOf(component("ToTarget"), "height");
    ASSERT_TRUE(height.has_value());
    ASSERT_NE(std::get_if<float>(&*height), nullptr);
    EXPECT_EQ(std::get<float>(*height), 4.f);
    EXPECT_FALSE(cli::fieldOf(component("Music"), "levelClips").has_value()) << "a list";
    EXPECT_FALSE(cli::fieldOf(component("ToTarget"), "nothing").has_value());
    EXPECT_FALSE(cli::fieldOf(nullptr, "height").has_value());
}

TEST_F(PlayerSupport, ABoolFieldFallsBackWhenThereIsNoneOfThatName) {
    sc::Component* sound = component("Sound");
    EXPECT_TRUE(cli::boolField(sound, "loop", false));
    EXPECT_FALSE(cli::boolField(sound, "mute", true)) << "a bool field that is false";
    for (bool fallback : {false, true}) {
        EXPECT_EQ(cli::boolField(sound, "nothing", fallback), fallback);
        EXPECT_EQ(cli::boolField(sound, "volume", fallback), fallback) << "a float field";
        EXPECT_EQ(cli::boolField(nullptr, "loop", fallback), fallback);
    }
}

TEST_F(PlayerSupport, AnObjectFieldIsVisibleWhenItsObjectIsActiveInTheHierarchy) {
    EXPECT_TRUE(cli::objectFieldVisible(component("ToTarget"), "follow"));
    EXPECT_FALSE(cli::objectFieldVisible(component("ToOff"), "follow"));
    EXPECT_FALSE(cli::objectFieldVisible(component("ToChild"), "follow")) << "active itself, under an inactive parent";
    EXPECT_FALSE(cli::objectFieldVisible(component("ToNothing"), "follow"));
    EXPECT_FALSE(cli::objectFieldVisible(component("ToTarget"), "height")) << "no object field";
    find("Off")->setActive(true);
    EXPECT_TRUE(cli::objectFieldVisible(component("ToOff"), "follow"));
}

TEST_F(PlayerSupport, TheLiveInstanceOfAClassWideReference) {
    EXPECT_EQ(cli::liveInstance("NoSuchType"), nullptr);
    EXPECT_EQ(cli::liveInstance("GuideArrow"), nullptr) << "no `ins` field";
    EXPECT_EQ(cli::liveInstance("ArenaGamePlay"), nullptr) << "none in this scene";
    loadSceneText(R"({"name":"a","objects":[{"name":"Level","components":[{"type":"ArenaGamePlay"}]}]})");
    sc::Component* live = cli::liveInstance("ArenaGamePlay");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(&live->gameObject(), find("Level"));
    EXPECT_EQ(live->type().name, "ArenaGamePlay");
    loadSceneText(R"({"name":"b","objects":[{"name":"Empty"}]})");
    EXPECT_EQ(cli::liveInstance("ArenaGamePlay"), nullptr) << "the level is gone with its scene";
}

TEST_F(PlayerSupport, IdsTellObjectsApartEvenInAReusedSlot) {
    EXPECT_EQ(cli::idOf(nullptr), 0u);
    sc::Object* target = find("Target");
    sc::Object* off = find("Off");
    EXPECT_NE(cli::idOf(target), 0u);
    EXPECT_NE(cli::idOf(target), cli::idOf(off));
    EXPECT_EQ(cli::idOf(target), cli::idOf(find("Target")));
    EXPECT_NE(cli::idOf(target), cli::idOf(component("ToTarget"))) << "an object and a component";
    // Objects made and destroyed one after the other: every id differs from every other.
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < 4; ++i) {
        sc::Object* o = engine().world().createObject("Temp");
        ids.push_back(cli::idOf(o));
        engine().world().destroy(*o);
        runFrames(1);
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]) << i << " and " << j;
}

TEST(PlayerSupportCommands, ARunnerCommandRunsByNameWithItsWordsUnquoted) {
    cli::RunnerOptions o;
    o.contentDir = SANDCREST_CONTENT_DIR;
    o.quiet = true;
    cli::Runner runner(o);
    std::vector<cli::Token> seen;
    runner.extensions().commands["probe"] = [&](cli::Runner&, const cli::Args& a) { seen = a; };
    cli::runCommand(runner, "probe", {"to", "#Gate 3"});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "to");
    EXPECT_EQ(seen[1].text, "#Gate 3");
    EXPECT_FALSE(seen[0].quoted);
    EXPECT_FALSE(seen[1].quoted);
    try {
        cli::runCommand(runner, "nothing", {});
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the runner has no \"nothing\" command");
    }
}

}  // namespace
