// Awaiting an HTTP request in a timed sequence: the sequence resumes on the
// first frame the request is done, never before, and one already done when
// awaited still waits for the next frame.
#include "engine/sequence/await_request.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sequence/scheduler.h"

namespace sc {
namespace {

class AwaitRequestTest : public ::testing::Test {
protected:
    void SetUp() override { Scheduler::setCurrent(&scheduler); }
    void TearDown() override {
        scheduler.clear();
        Scheduler::setCurrent(nullptr);
    }
    void frame() {
        scheduler.setClocks(0, 0, ++frameNumber);
        scheduler.resumeDue();
    }
    static std::shared_ptr<HttpRequest> request() {
        return std::make_shared<HttpRequest>("http://example.invalid/", HttpLimits{});
    }
    static void finish(HttpRequest& r, std::string body) { r.complete({true, 200, std::move(body), {}}); }

    Scheduler scheduler;
    std::uint64_t frameNumber = 0;
    std::vector<std::string> steps;
};

Sequence fetchBoth(std::shared_ptr<HttpRequest> a, std::shared_ptr<HttpRequest> b, std::vector<std::string>& steps) {
    steps.push_back("asked");
    co_await awaitRequest(a);
    steps.push_back("a: " + a->result().body);
    co_await awaitRequest(b);
    steps.push_back("b: " + b->result().body);
}

TEST_F(AwaitRequestTest, ResumesOnTheFirstFrameTheRequestIsDone) {
    auto a = request();
    auto b = request();
    scheduler.start(fetchBoth(a, b, steps), nullptr, "fetch");
    EXPECT_EQ(steps, (std::vector<std::string>{"asked"}));
    for (int k = 0; k < 20; ++k) frame();
    EXPECT_EQ(steps.size(), 1u) << "not while the request runs";
    finish(*b, "second");  // the one awaited later is done first
    frame();
    EXPECT_EQ(steps.size(), 1u);
    finish(*a, "first");
    frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"asked", "a: first"})) << "b was done already: it still waits a frame";
    frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"asked", "a: first", "b: second"}));
    EXPECT_EQ(scheduler.runningCount(), 0u);
}

TEST_F(AwaitRequestTest, ARequestDoneBeforeItIsAwaitedStillWaitsForTheNextFrame) {
    auto a = request();
    auto b = request();
    finish(*a, "early");
    finish(*b, "also early");
    scheduler.start(fetchBoth(a, b, steps), nullptr, "fetch");
    EXPECT_EQ(steps, (std::vector<std::string>{"asked"}));
    frame();
    EXPECT_EQ(steps.size(), 2u);
    frame();
    EXPECT_EQ(steps.back(), "b: also early");
}

}  // namespace
}  // namespace sc
