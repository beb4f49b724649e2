// The world's Start and update lists: what a frame visits when components are
// enabled, disabled, deactivated, created and destroyed in the middle of it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/engine_test_support.h"
#include "engine/scene/world.h"

using namespace sc;
using namespace enginetest;

namespace {

// A Recorder that runs a hook after its Start or Update is journalled.
class Actor : public Recorder {
public:
    std::function<void()> onStart, onUpdate;
    void Start() override {
        Recorder::Start();
        if (onStart) onStart();
    }
    void Update() override {
        Recorder::Update();
        if (onUpdate) onUpdate();
    }
};

// Does not override Update, so it never joins the update list.
class Still : public Component {};

class FrameListTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& r = TypeRegistry::instance();
        if (!r.find("Actor")) r.add<Actor>("Actor").base(r.get<Recorder>());
        if (!r.find("Still")) r.add<Still>("Still");
    }
    World& world() { return engine->world(); }
    // An object named `label` (under `parent`, if given) carrying one Actor labelled the same.
    Actor* actor(const std::string& label, Object* parent = nullptr) {
        Object* o = world().createObject(label, parent);
        auto* a = o->addComponent<Actor>();
        a->label = label;
        return a;
    }
    std::vector<std::string> frame() {
        journal().clear();
        engine->tick(1.0 / 60);
        return journal();
    }
    using Lines = std::vector<std::string>;
};

TEST_F(FrameListTest, UpdateSeesChangesMadeDuringItInCreationOrder) {
    Actor* a = actor("a");
    Actor* b = actor("b");
    Actor* c = actor("c");
    Object* holder = world().createObject("holder");
    Actor* d = actor("d", holder);
    EXPECT_EQ(frame(), (Lines{"a.Start", "b.Start", "c.Start", "d.Start", "a.Update", "b.Update", "c.Update", "d.Update"}));
    a->setEnabled(false);
    // In the middle of the pass: a (created earlier) comes back, c (later) goes, d's parent goes.
    b->onUpdate = [&] {
        a->setEnabled(true);
        c->setEnabled(false);
        holder->setActive(false);
    };
    EXPECT_EQ(frame(), (Lines{"b.Update", "a.OnEnable", "c.OnDisable", "d.OnDisable"}));
    b->onUpdate = nullptr;
    EXPECT_EQ(frame(), (Lines{"a.Update", "b.Update"}));
    // Back on, later in the pass than the one switching them: they update in the same frame, without a second Start.
    a->onUpdate = [&] {
        c->setEnabled(true);
        holder->setActive(true);
    };
    EXPECT_EQ(frame(), (Lines{"a.Update", "c.OnEnable", "d.OnEnable", "b.Update", "c.Update", "d.Update"}));
    a->onUpdate = nullptr;
    // A component disabling itself, and one switched off and on again before its turn.
    c->onUpdate = [&] { c->setEnabled(false); };
    b->onUpdate = [&] {
        d->setEnabled(false);
        d->setEnabled(true);
    };
    EXPECT_EQ(frame(), (Lines{"a.Update", "b.Update", "d.OnDisable", "d.OnEnable", "c.Update", "c.OnDisable", "d.Update"}));
    EXPECT_EQ(world().updateListSize(), 3u);
}

TEST_F(FrameListTest, SwitchedOffAndOnInsideItsOwnUpdateItRunsOnceAndTheFrameEnds) {
    // Each switches itself off and on again in its Update: by its enabled flag,
    // or by its object's active flag. A pass that took it back in would run it
    // again and again; the hook stops after a few runs in one frame so that such
    // a fault shows as a failure, not a hang.
    Actor* a = actor("a");
    Actor* b = actor("b");
    actor("c");
    frame();
    int runs = 0;
    auto bounded = [&](auto toggle) {
        return [&runs, toggle] {
            if (++runs <= 5) toggle();
        };
    };
    a->onUpdate = bounded([a] {
        a->setEnabled(false);
        a->setEnabled(true);
    });
    b->onUpdate = bounded([b] {
        b->gameObject().setActive(false);
        b->gameObject().setActive(true);
    });
    EXPECT_EQ(frame(), (Lines{"a.Update", "a.OnDisable", "a.OnEnable", "b.Update", "b.OnDisable", "b.OnEnable",
                              "c.Update"}));
    EXPECT_EQ(runs, 2);
    runs = 0;
    EXPECT_EQ(frame(), (Lines{"a.Update", "a.OnDisable", "a.OnEnable", "b.Update", "b.OnDisable", "b.OnEnable",
                              "c.Update"}));
    EXPECT_EQ(runs, 2) << "and once again the next frame";
    EXPECT_EQ(world().updateListSize(), 3u);
}

TEST_F(FrameListTest, EnabledLaterInThePassInAnyOrderTheyRunInCreationOrder) {
    Actor* a = actor("a");
    Actor* b = actor("b");
    Actor* c = actor("c");
    Actor* d = actor("d");
    frame();
    for (Actor* x : {b, c, d}) x->setEnabled(false);
    a->onUpdate = [&] {
        d->setEnabled(true);
        b->setEnabled(true);
        c->setEnabled(true);
    };
    EXPECT_EQ(frame(), (Lines{"a.Update", "d.OnEnable", "b.OnEnable", "c.OnEnable", "b.Update", "c.Update", "d.Update"}));
}

TEST_F(FrameListTest, DestroyedDuringUpdateStillUpdatesThatFrameThenLeaves) {
    Actor* a = actor("a");
    Actor* b = actor("b");
    Object* parent = world().createObject("parent");
    actor("c", parent);
    frame();
    a->onUpdate = [&] {
        b->gameObject().destroy();
        parent->destroy();
    };
    EXPECT_EQ(frame(), (Lines{"a.Update", "b.Update", "c.Update", "b.OnDisable", "b.OnDestroy", "c.OnDisable",
                              "c.OnDestroy"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(frame(), (Lines{"a.Update"}));
    EXPECT_EQ(world().updateListSize(), 1u);
    EXPECT_EQ(world().componentCount(), 1u);
}

TEST_F(FrameListTest, ComponentAddedDuringUpdateStartsNextFrame) {
    Actor* a = actor("a");
    actor("b");
    frame();
    Actor* added = nullptr;
    a->onUpdate = [&] {
        a->onUpdate = nullptr;
        added = a->gameObject().addComponent<Actor>();
        added->label = "e";
    };
    // Woken and enabled at once (still labelled "r"), started and updated from the next frame, last in order.
    EXPECT_EQ(frame(), (Lines{"a.Update", "r.Awake", "r.OnEnable", "b.Update"}));
    EXPECT_EQ(world().waitingForStart(), 1u);
    EXPECT_EQ(frame(), (Lines{"e.Start", "a.Update", "b.Update", "e.Update"}));
    EXPECT_EQ(world().waitingForStart(), 0u);
}

TEST_F(FrameListTest, StartPassTakesLaterComponentsEnabledDuringIt) {
    Object* first = world().createObject("first");
    first->setActive(false);
    actor("x", first);
    Actor* y = actor("y");
    Object* third = world().createObject("third");
    third->setActive(false);
    actor("z", third);
    y->onStart = [&] {
        first->setActive(true);
        third->setActive(true);
    };
    // z comes after y in creation order and starts in the same pass; x, before it, waits a frame.
    EXPECT_EQ(frame(), (Lines{"y.Start", "x.Awake", "x.OnEnable", "z.Awake", "z.OnEnable", "z.Start", "y.Update",
                              "z.Update"}));
    EXPECT_EQ(frame(), (Lines{"x.Start", "x.Update", "y.Update", "z.Update"}));
}

TEST_F(FrameListTest, DisabledBeforeItsFirstFrameStartsWhenEnabled) {
    Actor* a = actor("a");
    a->setEnabled(false);
    Object* off = world().createObject("off");
    off->setActive(false);
    Actor* b = actor("b", off);
    EXPECT_EQ(frame(), (Lines{}));
    EXPECT_EQ(world().waitingForStart(), 0u);
    b->setEnabled(false);
    off->setActive(true);  // b wakes but stays disabled
    a->setEnabled(true);
    b->setEnabled(true);
    EXPECT_EQ(frame(), (Lines{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(FrameListTest, InactiveComponentsAreInNoList) {
    Object* shelf = world().createObject("shelf");
    shelf->setActive(false);
    for (int i = 0; i < 2000; ++i) {
        Object* o = world().createObject("item", shelf);
        o->addComponent<Actor>();
        o->addComponent<Still>();
    }
    actor("a");
    world().createObject("still")->addComponent<Still>();
    frame();
    EXPECT_EQ(world().waitingForStart(), 0u);
    EXPECT_EQ(world().updateListSize(), 1u);  // a; a Still has no Update
    shelf->setActive(true);
    EXPECT_EQ(world().waitingForStart(), 4000u);
    frame();
    EXPECT_EQ(world().updateListSize(), 2001u);
    shelf->setActive(false);
    EXPECT_EQ(world().updateListSize(), 1u);
    world().unloadScene();
    EXPECT_EQ(world().updateListSize(), 0u);
    EXPECT_EQ(world().componentCount(), 0u);
}

}  // namespace
