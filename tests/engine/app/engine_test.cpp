#include <gtest/gtest.h>

#include <fstream>

#include "engine/engine_test_support.h"

using namespace sc;
using namespace enginetest;

namespace {

class JournalPhysics : public PhysicsSystem {
public:
    void step(float dt) override {
        journal().push_back("physics");
        EXPECT_FLOAT_EQ(Engine::current().deltaTime(), dt);
    }
};

class OrderProbe : public Component {
public:
    void Update() override { journal().push_back("update"); }
    Sequence Tick() {
        while (true) {
            co_await NextFrame{};
            journal().push_back("sequence");
        }
    }
    void OnDestroy() override { journal().push_back("destroy"); }
};

class FrameOrderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::instance().add<OrderProbe>("OrderProbe");
        loadText(R"({"name":"t","objects":[{"name":"P","components":[{"type":"OrderProbe"}]},
                                             {"name":"Q","components":[{"type":"OrderProbe"}]}]})");
        engine->setPhysics(&physics);
    }
    void TearDown() override {
        engine->setPhysics(nullptr);
        EngineTest::TearDown();
    }
    JournalPhysics physics;
};

TEST_F(FrameOrderTest, QueuePhysicsUpdateSequencesDestroyInThatOrder) {
    find("P")->getComponent<OrderProbe>()->startSequence(find("P")->getComponent<OrderProbe>()->Tick(), "Tick");
    frames(1);  // starts everything
    journal().clear();
    engine->gameThread().post([] { journal().push_back("queued"); });
    find("Q")->destroy();
    engine->tick(0.02);
    std::vector<std::string> want{"queued", "physics", "update", "update", "sequence", "destroy"};
    EXPECT_EQ(journal(), want);
}

TEST_F(FrameOrderTest, FixedStepsFollowScaledTime) {
    frames(1, 0.0);
    journal().clear();
    engine->tick(0.1);  // five steps of 0.02
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "physics"), 5);
    journal().clear();
    engine->setTimeScale(0.5f);
    engine->tick(0.08);  // 0.04 scaled: two steps
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "physics"), 2);
}

TEST_F(FrameOrderTest, BackgroundRunsNoFrameAndCapsTheFirstFrameBack) {
    frames(1);
    Recorder* r = find("P")->addComponent<Recorder>();
    frames(1);
    journal().clear();
    engine->requestBackground(true);
    EXPECT_FALSE(engine->tick(1.0 / 60));
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.Pause"}));
    double before = engine->time();
    EXPECT_FALSE(engine->tick(5.0));  // five seconds away: no frame, the real clock moves
    engine->requestBackground(false);
    EXPECT_TRUE(engine->tick(5.0));
    EXPECT_EQ(journal()[1], "r.Resume");
    EXPECT_NEAR(engine->time() - before, 1.0 / 3.0, 1e-6);  // the first frame back gets at most 1/3 s
    EXPECT_GE(engine->realtimeSinceStartup(), 10.0);
    (void)r;
}

TEST_F(FrameOrderTest, EveryChangeWithinOneSlotIsDeliveredInOrder) {
    frames(1);
    find("P")->addComponent<Recorder>();
    frames(1);
    struct Case {
        std::vector<bool> asked;
        std::vector<std::string> delivered;
        bool frameRuns;
    };
    const Case cases[] = {
        {{true, false}, {"r.Pause", "r.Resume", "r.Update"}, true},
        {{true, false, true, false}, {"r.Pause", "r.Resume", "r.Pause", "r.Resume", "r.Update"}, true},
        {{true, false, true}, {"r.Pause", "r.Resume", "r.Pause"}, false},
        {{false, false}, {"r.Update"}, true},
    };
    for (const Case& c : cases) {
        journal().clear();
        for (bool b : c.asked) engine->requestBackground(b);
        EXPECT_EQ(engine->tick(1.0 / 60), c.frameRuns);
        std::vector<std::string> mine;
        for (const std::string& j : journal())
            if (j.rfind("r.", 0) == 0) mine.push_back(j);
        EXPECT_EQ(mine, c.delivered) << c.asked.size() << " changes";
        engine->requestBackground(false);
        frames(1);
    }
}

// What the scene loads count as their components wake.
class LoadProbe : public Component {
public:
    static inline std::vector<std::uint64_t> seen;
    void Awake() override { seen.push_back(Engine::current().sceneLoads()); }
};

// Every completed load counts once, a reload of the same scene in a slot that
// moves no real time too (the load time and the index cannot tell it apart); a
// refused file, a bad index and a request overtaken in its frame count nothing.
TEST_F(EngineTest, EveryCompletedSceneLoadCountsOnce) {
    TypeRegistry::instance().add<LoadProbe>("LoadProbe");
    LoadProbe::seen.clear();
    const auto a = dir / "a.json", b = dir / "b.json", bad = dir / "bad.json";
    std::ofstream(a) << R"({"name":"A","objects":[{"name":"pa","components":[{"type":"LoadProbe"}]}]})";
    std::ofstream(b) << R"({"name":"B","objects":[{"name":"pb","components":[{"type":"LoadProbe"}]}]})";
    std::ofstream(bad) << R"({"name":"Bad","objects":[{"name":"x","components":[{"type":"Nope"}]}]})";
    engine->setBuildList({{0, "A", a}, {1, "B", b}, {2, "Bad", bad}});
    EXPECT_EQ(engine->sceneLoads(), 0u);
    ASSERT_TRUE(engine->launch());
    EXPECT_EQ(engine->sceneLoads(), 1u);
    struct Case {
        std::vector<std::string> asked;  // within one frame, in order
        double slot;
        std::uint64_t loads;
        int index;
    };
    const Case cases[] = {
        {{"A"}, 0.0, 2, 0},         // the same scene again, at the same real time
        {{"A"}, 1.0 / 60, 3, 0},    // and once more a frame later
        {{"B", "A"}, 1.0 / 60, 4, 0},  // two requests in a frame: one load, the last
        {{"Bad"}, 1.0 / 60, 4, 0},  // refused: the scene stays, no load
        {{"7"}, 1.0 / 60, 4, 0},    // not in the build list
        {{"B"}, 1.0 / 60, 5, 1},
        {{}, 1.0 / 60, 5, 1},       // a frame with nothing asked
    };
    for (const Case& c : cases) {
        const double before = engine->sceneLoadedAt();
        for (const std::string& n : c.asked) {
            if (n == "7") engine->loadScene(7);
            else engine->loadScene(n);
        }
        engine->tick(c.slot);
        EXPECT_EQ(engine->sceneLoads(), c.loads) << c.asked.size() << " asked, " << c.loads << " expected";
        EXPECT_EQ(engine->activeSceneIndex(), c.index) << c.loads;
        if (c.slot == 0) {
            EXPECT_EQ(engine->sceneLoadedAt(), before) << "no real time passed";
        }
    }
    EXPECT_EQ(LoadProbe::seen, (std::vector<std::uint64_t>{1, 2, 3, 4, 5})) << "each load is counted before its scene wakes";
}

}  // namespace
