// The game-thread queue under 8 producer threads and one consumer, against a
// mutex-guarded deque measured in the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/app/game_thread_queue.h"

namespace {

// Times the hand-over of callbacks from several threads to one: producers post while the benchmark
// thread drains, until the shared counter shows that all have run. Both queues go through one
// template, which needs only a default constructor, post and drain; starting and joining the
// threads is timed too.
constexpr int kProducers = 8;
constexpr int kPerProducer = 250000;

class MutexQueue {
public:
    void post(std::function<void()> f) {
        std::lock_guard l(m_);
        q_.push_back(std::move(f));
    }
    std::size_t drain() {
        std::deque<std::function<void()>> take;
        {
            std::lock_guard l(m_);
            // Only the swap happens under the lock; the callbacks run after it is released, so
            // producers can keep posting meanwhile.
            take.swap(q_);
        }
        for (auto& f : take) f();
        return take.size();
    }

private:
    std::mutex m_;
    std::deque<std::function<void()>> q_;
};

template <class Queue>
void handOver(benchmark::State& state) {
    long total = 0;
    for (auto _ : state) {
        Queue q;
        std::atomic<long> ran{0};
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p) {
            producers.emplace_back([&] {
                for (int i = 0; i < kPerProducer; ++i) q.post([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
            });
        }
        // 8 x 250000 = 2000000 callbacks per iteration.
        const long want = static_cast<long>(kProducers) * kPerProducer;
        while (ran.load(std::memory_order_relaxed) < want) q.drain();
        // The producers use q by reference, so they must end before it is destroyed with this
        // iteration.
        for (auto& t : producers) t.join();
        q.drain();
        if (ran.load() != want) state.SkipWithError("callbacks were lost");
        total += want;
    }
    state.SetItemsProcessed(total);
}

void BM_GameThreadQueue(benchmark::State& state) { handOver<sc::GameThreadQueue>(state); }
void BM_MutexDequeBaseline(benchmark::State& state) { handOver<MutexQueue>(state); }

// Wall time, because the producers' work falls outside the benchmark thread's CPU time.
BENCHMARK(BM_GameThreadQueue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MutexDequeBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
