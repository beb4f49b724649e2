// The device timers: scheduled from many threads while the game thread runs
// what is due, each runs once, in due order, on the worker thread, while the
// game thread waits; what a timer schedules and is due runs in the same call;
// what is pending when the timers go never runs. It runs under ThreadSanitizer in CI.
#include "engine/app/device_timers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(DeviceTimers, ScheduledFromManyThreadsEachRunsOnceInDueOrder) {
    constexpr int kThreads = 6;
    constexpr int kEach = 500;
    sc::DeviceTimers timers;
    const std::thread::id game = std::this_thread::get_id();
    std::atomic<int> onGameThread{0};
    std::vector<double> dueRun;  // appended on the worker only, read after runDue returns
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const double due = 0.001 * ((i * kThreads + t) % 997);
                timers.schedule(due, [&, due] {
                    if (std::this_thread::get_id() == game) onGameThread.fetch_add(1);
                    dueRun.push_back(due);
                });
            }
        });
    }
    double now = 0;
    std::size_t checked = 0;
    bool ordered = true;
    while (now < 2) {
        timers.runDue(now);
        // Nothing ran before it was due. (A timer scheduled during a call may be
        // due earlier than one the call already ran: it runs in the same call.)
        for (; checked < dueRun.size(); ++checked) ordered = ordered && dueRun[checked] <= now + 1e-9;
        now += 0.01;
    }
    for (auto& t : threads) t.join();
    timers.runDue(now);
    EXPECT_EQ(dueRun.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_TRUE(ordered);
    EXPECT_EQ(onGameThread.load(), 0) << "timers fire on the worker thread";
    EXPECT_EQ(timers.pending(), 0u);

    // Scheduled from many threads before one call: that call runs them in due order.
    dueRun.clear();
    threads.clear();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const double due = now + 0.001 * ((i * 7 + t * 13) % 101);
                timers.schedule(due, [&, due] { dueRun.push_back(due); });
            }
        });
    }
    for (auto& t : threads) t.join();
    timers.runDue(now + 1);
    ASSERT_EQ(dueRun.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_TRUE(std::is_sorted(dueRun.begin(), dueRun.end()));
}

TEST(DeviceTimers, EqualDuesRunInTheOrderScheduledAndWhatIsNotDueWaits) {
    sc::DeviceTimers timers;
    std::vector<std::string> ran;  // the worker's, read once runDue has returned
    timers.schedule(2.0, [&] { ran.push_back("late"); });
    timers.schedule(1.0, [&] { ran.push_back("a"); });
    timers.schedule(0.5, [&] { ran.push_back("early"); });
    timers.schedule(1.0, [&] { ran.push_back("b"); });
    timers.schedule(1.0, [&] { ran.push_back("c"); });
    timers.runDue(0.4);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(timers.pending(), 5u);
    timers.runDue(1.0);  // due at exactly now: runs
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "a", "b", "c"}));
    EXPECT_EQ(timers.pending(), 1u);
    timers.runDue(1.5);
    EXPECT_EQ(ran.size(), 4u);
    timers.runDue(2.0);
    EXPECT_EQ(ran.back(), "late");
    EXPECT_EQ(timers.pending(), 0u);
}

TEST(DeviceTimers, ATimerScheduledByATimerRunsInTheSameCallWhenDue) {
    sc::DeviceTimers timers;
    std::vector<std::string> ran;
    std::atomic<bool> gameThreadWaits{true};
    std::atomic<bool> returned{false};
    timers.schedule(1.0, [&] {
        ran.push_back("first");
        timers.schedule(0.5, [&] {
            ran.push_back("chained, already due");
            timers.schedule(0.9, [&] { ran.push_back("chained again"); });
        });
        timers.schedule(3.0, [&] { ran.push_back("chained, not due"); });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gameThreadWaits = gameThreadWaits && !returned;
    });
    timers.runDue(1.0);
    returned = true;
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "chained, already due", "chained again"}));
    EXPECT_TRUE(gameThreadWaits) << "runDue returns only once the callbacks have";
    EXPECT_EQ(timers.pending(), 1u);
}

TEST(DeviceTimers, WhatIsPendingWhenTheTimersGoNeverRuns) {
    std::atomic<int> ran{0};
    {
        sc::DeviceTimers timers;
        timers.schedule(0.0, [&] { ++ran; });
        timers.schedule(5.0, [&] { ran += 100; });
        timers.runDue(1.0);
    }
    EXPECT_EQ(ran.load(), 1);
}

}  // namespace
