// The two hand-overs between threads under load: the game-thread queue (many
// producers, one consumer draining meanwhile: nothing lost, nothing run twice,
// each producer's work in its order) and the device timers (scheduled from many
// threads while the game thread runs what is due: each once, in due order, on
// the worker). Both run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/app/device_timers.h"
#include "engine/app/game_thread_queue.h"

namespace {

TEST(GameThreadQueue, ManyProducersOneConsumerNothingLostEachInOrder) {
    constexpr int kProducers = 8;
    constexpr int kEach = 20000;
    sc::GameThreadQueue queue;
    std::vector<int> next(kProducers, 0);  // touched by the consumer only
    long ran = 0;
    bool inOrder = true;
    std::atomic<int> started{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            started.fetch_add(1);
            for (int i = 0; i < kEach; ++i) {
                queue.post([&, p, i] {
                    inOrder = inOrder && next[static_cast<std::size_t>(p)] == i;
                    next[static_cast<std::size_t>(p)] = i + 1;
                    ++ran;
                });
            }
        });
    }
    // Drain while they post, as frames would.
    while (started.load() < kProducers || ran < static_cast<long>(kProducers) * kEach) {
        queue.drain();
        std::this_thread::yield();
        if (started.load() == kProducers && queue.approximateSize() == 0 && ran == static_cast<long>(kProducers) * kEach)
            break;
    }
    for (auto& t : producers) t.join();
    queue.drain();
    EXPECT_EQ(ran, static_cast<long>(kProducers) * kEach);
    EXPECT_TRUE(inOrder);
    for (int n : next) EXPECT_EQ(n, kEach);
}

TEST(GameThreadQueue, WorkQueuedByATaskWaitsForTheNextDrain) {
    sc::GameThreadQueue queue;
    int second = 0;
    queue.post([&] { queue.post([&] { ++second; }); });
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(second, 1);
}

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

}  // namespace
