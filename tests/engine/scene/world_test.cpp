// The world: lookups in scene order (active objects only, tags compared
// exactly), persistent objects across an unload, the component lifecycle and
// destruction at the end of the frame, field overrides for new components, the
// pause broadcast, and the index of components by type.
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/engine_test_support.h"

using namespace sc;
using namespace enginetest;

namespace {

// A Recorder of a derived type, for the lookups by type.
class Marker : public Recorder {};

// Journals, as it is destroyed, whether the object it watches is still there.
class Watcher : public Component {
public:
    Handle<Object> watched;
    void OnDestroy() override { journal().push_back(gameObject().name + (watched ? ".sees" : ".lost")); }
};

// Throws from OnApplicationPause: what `thrown` says.
class Thrower : public Component {
public:
    int thrown = 0;  // 0: a std::exception, 1: something else
    void OnApplicationPause(bool) override {
        if (thrown == 0) throw std::runtime_error("boom");
        throw 42;
    }
};

class WorldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& r = TypeRegistry::instance();
        if (!r.find("Marker")) r.add<Marker>("Marker").base(r.get<Recorder>());
        if (!r.find("Watcher")) r.add<Watcher>("Watcher");
        if (!r.find("Thrower")) r.add<Thrower>("Thrower");
    }
    World& world() { return engine->world(); }
    Object* object(const std::string& name, const std::string& tag = {}, Object* parent = nullptr) {
        Object* o = world().createObject(name, parent);
        o->tag = tag;
        return o;
    }
    Recorder* recorder(Object* o, const std::string& label) {
        auto* r = o->addComponent<Recorder>();
        r->label = label;
        return r;
    }
    std::vector<std::string> frame() {
        journal().clear();
        engine->tick(1.0 / 60);
        return journal();
    }
    bool logged(LogLevel level, const std::string& text) {
        for (const LogLine& l : Log::since(0))
            if (l.level == level && l.text == text) return true;
        return false;
    }
};

TEST_F(WorldTest, LookupsFindActiveObjectsInSceneOrderAndCompareTagsExactly) {
    Object* keep = object("A", "Crate");  // made persistent: after every scene root
    Object* first = object("A", "Crate");
    Object* shut = object("Shut");
    Object* kid = object("Kid", "Crate", shut);
    Object* box = object("Box", "crate");
    Object* nested = object("A", "Crate ", box);
    world().makePersistent(*keep);
    shut->setActive(false);

    EXPECT_EQ(world().find("A"), first);
    EXPECT_EQ(world().find("Kid"), nullptr) << "under an inactive parent";
    EXPECT_EQ(world().find("a"), nullptr);
    EXPECT_EQ(world().findWithTag("Crate"), first);
    EXPECT_EQ(world().findAllWithTag("Crate"), (std::vector<Object*>{first, keep}));
    EXPECT_EQ(world().findAllWithTag("crate"), (std::vector<Object*>{box}));
    EXPECT_EQ(world().findWithTag("Crat"), nullptr);

    bool ambiguous = false;
    EXPECT_EQ(world().findAny("Kid", &ambiguous), kid) << "findAny sees inactive objects";
    EXPECT_FALSE(ambiguous);
    EXPECT_EQ(world().findAny("A", &ambiguous), first);
    EXPECT_TRUE(ambiguous);
    EXPECT_EQ(world().findAny("Nobody", &ambiguous), nullptr);
    EXPECT_FALSE(ambiguous);

    first->setActive(false);
    EXPECT_EQ(world().find("A"), nested) << "depth first, in file order";
    box->setActive(false);
    EXPECT_EQ(world().find("A"), keep);
    EXPECT_EQ(world().findWithTag("Crate"), keep);
}

TEST_F(WorldTest, PersistentObjectsSurviveAnUnloadAndTheSceneIsToldBeforeItGoes) {
    Object* stay = object("Stay");
    Object* stayKid = object("StayKid", {}, stay);
    recorder(stayKid, "stay");
    Object* go = object("Go");
    recorder(go, "go");
    Object* sibling = object("Sibling");
    auto* w = world().createObject("Watch", go)->addComponent<Watcher>();
    w->watched = sibling;
    world().makePersistent(*stayKid);  // the whole tree of its root
    ASSERT_EQ(world().persistentRoots().size(), 1u);
    EXPECT_EQ(world().persistentRoots().front().get(), stay);
    world().makePersistent(*stay);  // again: nothing changes
    EXPECT_EQ(world().persistentRoots().size(), 1u);
    EXPECT_EQ(world().sceneRoots().size(), 2u);
    frame();

    Handle<Object> gone = go;
    journal().clear();
    world().unloadScene();
    EXPECT_EQ(journal(), (std::vector<std::string>{"go.OnDisable", "go.OnDestroy", "Watch.sees"}))
        << "every callback of the scene runs before any of it is freed";
    EXPECT_FALSE(gone);
    EXPECT_TRUE(world().sceneRoots().empty());
    EXPECT_EQ(world().findAny("StayKid"), stayKid);
    EXPECT_EQ(frame(), (std::vector<std::string>{"stay.Update"}));
}

TEST_F(WorldTest, ADestroyedComponentLeavesAtTheEndOfTheFrameAndItsObjectStays) {
    Object* o = object("O");
    Recorder* goes = recorder(o, "goes");
    recorder(o, "stays");
    frame();
    Handle<Recorder> h = goes;
    world().destroy(*goes);
    world().destroy(*goes);  // twice: one OnDestroy
    EXPECT_TRUE(h) << "still there until the frame ends";
    EXPECT_EQ(frame(), (std::vector<std::string>{"goes.Update", "stays.Update", "goes.OnDisable", "goes.OnDestroy"}));
    EXPECT_FALSE(h);
    EXPECT_EQ(o->getComponent<Recorder>()->label, "stays");
    EXPECT_EQ(world().componentCount(), 1u);

    // Never awoken (its object was never active): no calls at all.
    Object* off = object("Off");
    off->setActive(false);
    Recorder* sleeper = recorder(off, "sleeper");
    world().destroy(*sleeper);
    EXPECT_EQ(frame(), (std::vector<std::string>{"stays.Update"}));
    EXPECT_EQ(world().componentCount(), 1u);
}

TEST_F(WorldTest, OverridesGiveNewComponentsTheirValuesBeforeTheyWake) {
    const TypeInfo& rec = TypeRegistry::instance().get<Recorder>();
    Object* before = object("Before");
    recorder(before, "before");
    world().addOverride({&rec, rec.findField("label"), -1, std::string("set")});
    world().addOverride({&rec, rec.findField("value"), -1, 7});
    frame();
    journal().clear();
    auto* plain = object("P")->addComponent<Recorder>();
    auto* derived = object("D")->addComponent<Marker>();
    EXPECT_EQ(journal(), (std::vector<std::string>{"set.Awake", "set.OnEnable", "set.Awake", "set.OnEnable"}));
    EXPECT_EQ(plain->value, 7);
    EXPECT_EQ(derived->value, 7) << "a derived type is one too";
    EXPECT_EQ(before->getComponent<Recorder>()->label, "before") << "only components made from now on";
}

TEST_F(WorldTest, PauseReachesActiveEnabledComponentsAndAThrowIsLoggedNotPassedOn) {
    recorder(object("A"), "a");
    object("T")->addComponent<Thrower>();
    object("U")->addComponent<Thrower>()->thrown = 1;
    recorder(object("B"), "b")->setEnabled(false);
    Object* off = object("Off");
    recorder(off, "off");
    recorder(object("C"), "c");
    off->setActive(false);
    frame();
    journal().clear();
    Log::clear();
    world().broadcastApplicationPause(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.Pause", "c.Pause"}));
    EXPECT_TRUE(logged(LogLevel::Error, "Exception in Thrower.OnApplicationPause: boom"));
    EXPECT_TRUE(logged(LogLevel::Error, "Exception in Thrower.OnApplicationPause"));
}

using WorldDeathTest = WorldTest;

TEST_F(WorldDeathTest, AServiceNobodyProvidedIsAProgrammersMistake) {
    struct Unknown {};
    Unknown here;
    world().provide(&here);
    EXPECT_EQ(&world().service<Unknown>(), &here);
    world().provide<Unknown>(nullptr);
    EXPECT_DEATH(world().service<Unknown>(), "a world service taken away");
    struct Never {};
    EXPECT_DEATH(world().service<Never>(), "a world service nobody provided");
}

TEST_F(WorldTest, ComponentsOfTypeFollowSceneOrderNotCreationOrder) {
    const TypeInfo& recorder = TypeRegistry::instance().get<Recorder>();
    Object* r1 = world().createObject("r1");
    Object* r2 = world().createObject("r2");
    auto* onR2 = r2->addComponent<Recorder>();
    auto* onR1 = r1->addComponent<Marker>();  // derived types count
    Object* kid = world().createObject("kid", r2);
    auto* onKid = kid->addComponent<Recorder>();
    Object* keep = world().createObject("keep");
    auto* kept = keep->addComponent<Recorder>();
    world().makePersistent(*keep);
    Object* late = world().createObject("late");  // a scene root after the persistent one was made
    auto* onLate = late->addComponent<Recorder>();
    auto* second = r1->addComponent<Recorder>();
    kid->setParent(r1);  // r1: its two components, then kid
    using Comps = std::vector<Component*>;
    EXPECT_EQ(world().componentsOfType(recorder, true), (Comps{onR1, second, onKid, onR2, onLate, kept}));
    r1->setActive(false);
    EXPECT_EQ(world().componentsOfType(recorder, true), (Comps{onR2, onLate, kept}));
    EXPECT_EQ(world().componentsOfType(recorder, false).size(), 6u);
    EXPECT_EQ(world().countOfType(recorder), 6u);
    EXPECT_EQ(world().countOfType(TypeRegistry::instance().get<Marker>()), 1u);
    world().destroy(*second);
    frame();
    EXPECT_EQ(world().componentsOfType(recorder, false), (Comps{onR1, onKid, onR2, onLate, kept}));
}

TEST_F(WorldTest, TheTypeIndexAnswersWithTheLiveComponentsWhateverWasDestroyed) {
    // Components destroyed a few at a time, most at once, newest first, oldest
    // first: after each, the index by type holds just the live ones, in scene order.
    const TypeInfo& recorder = TypeRegistry::instance().get<Recorder>();
    std::vector<Component*> live;  // in scene order: each on a root of its own
    auto add = [&](int n) {
        for (int k = 0; k < n; ++k) live.push_back(world().createObject("r")->addComponent<Recorder>());
    };
    auto destroyIf = [&](auto pick) {
        std::vector<Component*> kept;
        for (std::size_t k = 0; k < live.size(); ++k) {
            if (pick(k)) world().destroy(*live[k]);
            else kept.push_back(live[k]);
        }
        live = kept;
        frame();
    };
    struct Step {
        const char* what;
        int added;
        std::function<bool(std::size_t)> pick;
    };
    const Step steps[] = {
        {"one in ten", 200, [](std::size_t k) { return k % 10 == 3; }},
        {"two in three", 50, [](std::size_t k) { return k % 3 != 0; }},
        {"the newest five", 0, [&](std::size_t k) { return k + 5 >= live.size(); }},
        {"the oldest seven", 20, [](std::size_t k) { return k < 7; }},
        {"all of them", 3, [](std::size_t) { return true; }},
    };
    for (const Step& step : steps) {
        add(step.added);
        destroyIf(step.pick);
        EXPECT_EQ(world().countOfType(recorder), live.size()) << step.what;
        EXPECT_EQ(world().componentsOfType(recorder, false), live) << step.what;
    }
    add(4);
    EXPECT_EQ(world().componentsOfType(recorder, false), live);
}

TEST(LifecycleTest, AwakeEnableStartUpdateAndDisableOrder) {
    registerTestTypes();
    auto dir = std::filesystem::temp_directory_path();
    Engine e({SANDCREST_CONTENT_DIR, dir});
    journal().clear();
    SceneError err;
    auto desc = parseScene(R"({"name":"t","objects":[
        {"name":"A","components":[{"type":"Recorder","fields":{"label":"a"}}]},
        {"name":"B","active":false,"components":[{"type":"Recorder","fields":{"label":"b"}}]}]})",
                           "t", err);
    ASSERT_TRUE(desc) << err.message();
    e.instantiate(*desc);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));  // inactive B does not wake
    e.tick(0.016);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
    journal().clear();
    e.world().findAny("B")->setActive(true);
    e.world().findAny("A")->setActive(false);
    e.tick(0.016);
    EXPECT_EQ(journal(), (std::vector<std::string>{"b.Awake", "b.OnEnable", "a.OnDisable", "b.Start", "b.Update"}));
}

}  // namespace
