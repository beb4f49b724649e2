#include <gtest/gtest.h>

#include "engine/engine_test_support.h"
#include "engine/sequence/scheduler.h"

using namespace sc;
using namespace enginetest;

namespace {

// A component whose sequences write their steps to the journal.
class Stepper : public Component {
public:
    Sequence Waits(float scaled) {
        journal().push_back("begin");
        co_await WaitForSeconds{scaled};
        journal().push_back("after-wait");
    }
    Sequence Realtime(float s) {
        co_await WaitForSecondsRealtime{s};
        journal().push_back("after-real");
    }
    Sequence Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            journal().push_back("frame" + std::to_string(i));
        }
    }
    Sequence Child() {
        co_await WaitForSeconds{0.1f};
        journal().push_back("child-done");
    }
    Sequence Parent() {
        journal().push_back("parent-begin");
        co_await startSequence(Child(), "Child");
        journal().push_back("parent-after-child");
    }
    Sequence Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    void Ping() { journal().push_back("ping"); }
    // When set, the next Update starts a 0 s wait, inside the frame.
    bool waitInUpdate = false;
    void Update() override {
        if (!waitInUpdate) return;
        waitInUpdate = false;
        startSequence(Waits(0), "U");
    }
};

class SequenceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::instance().add<Stepper>("Stepper").handler("Ping", &Stepper::Ping);
        loadText(R"({"name":"t","objects":[{"name":"S","components":[{"type":"Stepper"}]}]})");
        stepper = find("S")->getComponent<Stepper>();
    }
    Stepper* stepper = nullptr;
};

TEST_F(SequenceTest, StartsEagerlyAndEveryWaitLastsAFrame) {
    stepper->startSequence(stepper->Waits(0), "W");
    EXPECT_EQ(journal(), (std::vector<std::string>{"begin"}));  // ran up to its first wait at once
    frames(1);
    EXPECT_EQ(journal().back(), "after-wait");  // a 0 s wait ends on the next frame, not the same call
    // Begun inside a frame, before that frame's waits are resumed: still not before the next frame.
    journal().clear();
    stepper->waitInUpdate = true;
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"begin"}));
    frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"begin", "after-wait"}));
}

TEST_F(SequenceTest, ScaledWaitFollowsTimeScaleRealtimeWaitDoesNot) {
    engine->setTimeScale(0.0001f);
    stepper->startSequence(stepper->Waits(1), "W");
    stepper->startSequence(stepper->Realtime(1), "R");
    frames(59);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "after-real"), 0);
    frames(2);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "after-real"), 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "after-wait"), 0);
    engine->setTimeScale(1);
    frames(61);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "after-wait"), 1);
}

TEST_F(SequenceTest, StopByNameAndDeactivationEndSequences) {
    stepper->startSequence(stepper->Frames(10), "A");
    stepper->startSequence(stepper->Frames(10), "B");
    frames(1);
    stepper->stopSequence("A");
    frames(1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "frame1"), 1);  // only B went on
    stepper->gameObject().setActive(false);
    stepper->gameObject().setActive(true);
    frames(3);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "frame2"), 0);
    EXPECT_EQ(engine->scheduler().runningCount(), 0u);
}

TEST_F(SequenceTest, AStoppedWaitNeverWakesTheSequenceThatReusesItsSlot) {
    stepper->startSequence(stepper->Waits(1), "old");
    stepper->stopSequence("old");
    stepper->startSequence(stepper->Waits(2), "new");  // takes the freed slot
    frames(66);                                         // 1.1 s: the old wake time has passed
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "after-wait"), 0);
    frames(60);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "after-wait"), 1);
}

TEST_F(SequenceTest, DestroyEndsSequencesAndInvokes) {
    stepper->startSequence(stepper->Frames(10), "A");
    stepper->invoke("Ping", 0.05f);
    stepper->gameObject().destroy();
    frames(10);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "frame1"), 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "ping"), 0);
    EXPECT_EQ(engine->scheduler().runningCount(), 0u);
}

TEST_F(SequenceTest, AwaitingAChildResumesAfterIt) {
    stepper->startSequence(stepper->Parent(), "P");
    frames(12);
    std::vector<std::string> want{"parent-begin", "child-done", "parent-after-child"};
    std::vector<std::string> got;
    for (auto& s : journal())
        if (s.rfind("parent", 0) == 0 || s == "child-done") got.push_back(s);
    EXPECT_EQ(got, want);
}

TEST_F(SequenceTest, InvokeCallsAfterScaledDelay) {
    stepper->invoke("Ping", 0.5f);
    frames(29);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "ping"), 0);
    frames(2);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "ping"), 1);
}

TEST_F(SequenceTest, ExceptionEndsOnlyThatSequence) {
    stepper->startSequence(stepper->Throws(), "T");
    stepper->startSequence(stepper->Frames(3), "F");
    frames(4);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "frame2"), 1);
    bool logged = false;
    for (auto& l : Log::since(0)) logged = logged || l.text.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
