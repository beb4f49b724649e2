// The game-thread queue under load: many producers, one consumer draining
// meanwhile; nothing lost, nothing run twice, each producer's work in its order.
// It runs under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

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

}  // namespace
