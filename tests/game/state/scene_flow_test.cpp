/*
 * Drives the engine through changes of scene and checks which scene is active, what survives and
 * what runs again. The tests call launch(), step frames or seconds with the fixture's helpers,
 * then read the active scene's index or name. A Loader component writes what it does into the
 * shared steps() list, so its order of work and the end of its sequence can still be read once the
 * component is gone. The last test plays nothing: it loads the scene files in the build list as
 * descriptions and checks where their buttons and links lead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/io/open_url.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_file.h"
#include "engine/sequence/scheduler.h"
#include "engine/ui/widgets.h"
#include "game/state/scene_flow.h"
#include "support/game_fixture.h"

using namespace sc;

namespace {

// The list lives in a function and not in Loader, so it outlasts the scene that is replaced. It is
// shared by the tests in one process, which is why SetUp empties it.
std::vector<std::string>& steps() {
    static std::vector<std::string> s;
    return s;
}

// Loads a scene from inside a handler and keeps working after the request.
class Loader : public Component {
public:
    int starts = 0;
    void Start() override {
        steps().push_back("start");
        // The sequence has no end of its own, so when its ticks stop, it was the scene's
        // replacement that stopped them.
        startSequence(Forever(), "Forever");
    }
    void LoadThenWork() {
        // This only asks for scene 1. The two lines after it run on the same component, so it must
        // stay alive until the handler returns.
        engine().loadScene(1);
        steps().push_back("after-load-request");
        PreferenceStore::current().setInt("AfterLoad", 1);
    }
    Sequence Forever() {
        while (true) {
            // Each turn gives control back until the next frame; without the wait the loop would
            // never return to the engine.
            co_await NextFrame{};
            steps().push_back("tick");
        }
    }
};

class SceneFlowTest : public testing_support::GameFixture {
protected:
    // The launch sequence, however long an app-open ad keeps the app away.
    void runUntilMenu() {
        // The limit is 900 ticks of 1/60 s. It counts ticks and not game time, which may stand
        // still behind the ad, so a launch that never reaches scene 1 ends the loop and fails in
        // the caller's check instead of hanging.
        for (int i = 0; i < 60 * 15 && engine().activeSceneIndex() != 1; ++i) engine().tick(1.0 / 60);
    }
    void SetUp() override {
        GameFixture::SetUp();
        // Registered before a test loads scene text that names "Loader", so the name and its
        // handler are known by then.
        TypeRegistry::instance().add<Loader>("Loader").handler("LoadThenWork", &Loader::LoadThenWork);
        steps().clear();
    }
};

TEST_F(SceneFlowTest, LaunchHandsOverToTheMenuAfterSevenAndAHalfSecondsOfGameTime) {
    launch();
    EXPECT_EQ(engine().activeSceneIndex(), 0);
    // Just short of the 7.5 s hand-over, so a menu that opens early is caught.
    runSeconds(7.45);
    EXPECT_EQ(engine().activeSceneIndex(), 0);
    // The app-open ad shown at 7 s keeps the app in the background (no game time)
    // until it closes; the last 0.5 s of game time then run.
    runUntilMenu();
    EXPECT_EQ(engine().activeSceneIndex(), 1);
    EXPECT_EQ(engine().activeSceneName(), "Main");
    // The tolerance of 0.05 s is three ticks of 1/60 s.
    EXPECT_NEAR(engine().time(), 7.5, 0.05);
}

TEST_F(SceneFlowTest, ALoadRequestedInAHandlerLetsTheHandlerFinishThenReplacesTheScene) {
    launch();
    loadSceneText(R"({"name":"x","objects":[
        {"name":"L","components":[{"type":"Loader"}]},
        {"name":"Keep","persistent":true,"components":[{"type":"DontDes"}]}]})");
    runFrames(3);
    // Handles are kept because they are tested again after the load, where a plain pointer could
    // not tell that its object is gone.
    Handle<Object> keep = find("Keep");
    Handle<Object> loader = find("L");
    // Called straight from the test, between frames, so the replacement can only come with the
    // runFrames(1) below.
    loader->getComponent<Loader>()->LoadThenWork();
    EXPECT_EQ(steps().back(), "after-load-request");
    EXPECT_EQ(prefs().getInt("AfterLoad"), 1);
    EXPECT_TRUE(loader);  // still there until the end of the frame
    runFrames(1);
    EXPECT_EQ(engine().activeSceneIndex(), 1);
    EXPECT_FALSE(loader);
    EXPECT_TRUE(keep);  // persistent objects survive
    // Counted after the frame that replaces the scene, so a last tick within that frame is
    // allowed. The five frames that follow must add none.
    std::size_t ticks = std::count(steps().begin(), steps().end(), "tick");
    runFrames(5);
    EXPECT_EQ(std::count(steps().begin(), steps().end(), "tick"), static_cast<long>(ticks));  // its sequence ended
}

TEST_F(SceneFlowTest, AReloadedSceneRunsItsStartUpAgain) {
    launch();
    runUntilMenu();
    ASSERT_EQ(engine().activeSceneIndex(), 1);
    engine().loadScene(0);
    runFrames(1);
    ASSERT_EQ(engine().activeSceneIndex(), 0);
    // The scale is changed only once scene 0 is active again. Finding 1 after the next frame shows
    // that the start-up ran and put it back.
    engine().setTimeScale(0.5f);
    runFrames(1);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1.0f);  // ArenaLoadingGame's start-up ran again
    runUntilMenu();
    EXPECT_EQ(engine().activeSceneIndex(), 1);
}

TEST_F(SceneFlowTest, SelfHidingPanelCountsRealTime) {
    launch();
    loadSceneText(R"({"name":"x","objects":[{"name":"P","active":false,"components":[{"type":"OffLoading","fields":{"time":3}}]}]})");
    // At this scale three real seconds are only 0.0003 s of game time, so a panel counting game
    // time would still be showing at the end.
    engine().setTimeScale(0.0001f);
    find("P")->setActive(true);
    // 2.95 s and then 0.1 s more make 3.05 s, which puts the panel's 3 s between the two checks.
    runSeconds(2.95);
    EXPECT_TRUE(find("P")->activeSelf());
    runSeconds(0.1);
    EXPECT_FALSE(find("P")->activeSelf());
}

TEST_F(SceneFlowTest, ZeroTimeHidesOnTheNextFrame) {
    launch();
    loadSceneText(R"({"name":"x","objects":[{"name":"P","active":false,"components":[{"type":"OffLoading","fields":{"time":0}}]}]})");
    find("P")->setActive(true);
    // Switching the panel on does not hide it at once, even with a time of 0; that takes a frame.
    EXPECT_TRUE(find("P")->activeSelf());
    runFrames(1);
    EXPECT_FALSE(find("P")->activeSelf());
}

TEST_F(SceneFlowTest, CargoLoaderOpensTheCargoMenuAfterTwoSeconds) {
    launch();
    engine().loadScene(std::string("CargoLoader"));
    runFrames(1);
    ASSERT_EQ(engine().activeSceneName(), "CargoLoader");
    // The waits of 1.9 s and 0.2 s add up to 2.1 s, on either side of the two seconds expected.
    runSeconds(1.9);
    EXPECT_EQ(engine().activeSceneName(), "CargoLoader");
    runSeconds(0.2);
    EXPECT_EQ(engine().activeSceneName(), "ui");
}

// Every way out of a shipped scene leads somewhere: an address a button opens is
// one the system's opener takes (https, not a store's own scheme), and a scene a
// SceneLink names is in the build list.
TEST_F(SceneFlowTest, EveryAddressAndSceneLinkInTheShippedScenesLeadsSomewhere) {
    // An assertion, since without the list the loops below would have nothing to check.
    ASSERT_TRUE(engine().loadBuildList());
    int addresses = 0, links = 0;
    for (const BuildEntry& entry : engine().buildList()) {
        SceneError err;
        auto desc = loadSceneFile(entry.file, err);
        ASSERT_TRUE(desc) << err.message();
        for (const ObjectDesc& node : desc->nodes) {
            for (const ComponentDesc& c : node.components) {
                for (const EventDesc& e : c.events)
                    for (const BindingDesc& b : e.bindings) {
                        if (b.handler->name != "OpenUrl") continue;
                        // The argument can hold other types. get_if gives null for those, and the
                        // test stops with the scene and object named.
                        const auto* url = std::get_if<std::string>(&b.arg);
                        ASSERT_NE(url, nullptr) << entry.name << ": " << node.name;
                        EXPECT_TRUE(isOpenableUrl(*url)) << entry.name << ": " << node.name << " opens " << *url;
                        ++addresses;
                    }
                if (c.type->name != "SceneLink") continue;
                for (const FieldDesc& f : c.fields) {
                    const auto* name = std::get_if<std::string>(&f.value.scalar);
                    // Other fields, values that are not text and empty names are passed over and
                    // do not count as links.
                    if (f.field->name != "sceneName" || !name || name->empty()) continue;
                    const auto& build = engine().buildList();
                    const bool listed = std::any_of(build.begin(), build.end(),
                                                    [&](const BuildEntry& b) { return b.name == *name; });
                    EXPECT_TRUE(listed) << entry.name << ": " << node.name << " links to " << *name;
                    ++links;
                }
            }
        }
    }
    // The lower limits keep the test from passing on nothing: if no handler matched "OpenUrl",
    // addresses would stay 0 and no address would have been checked.
    EXPECT_GE(addresses, 3) << "the two menus' and the pause panel's More games";
    EXPECT_GE(links, 2) << "the mode panel's cargo mode and the cargo menu's Home";
}

}  // namespace
