#pragma once
// The game-thread queue: any thread hands work to the game thread, which runs it
// at the start of the next frame. Many producers, one consumer, nothing lost;
// work from one producer thread runs in the order that thread queued it.
#include <concurrentqueue/concurrentqueue.h>

#include <functional>
#include <vector>

namespace sc {

class GameThreadQueue {
public:
    using Task = std::function<void()>;

    void post(Task task) { queue_.enqueue(std::move(task)); }

    // Runs what is queued now; work queued by the tasks themselves waits for the next drain.
    // Returns the number of tasks run.
    std::size_t drain();

    std::size_t approximateSize() const { return queue_.size_approx(); }

private:
    moodycamel::ConcurrentQueue<Task> queue_;
    std::vector<Task> batch_;
};

}  // namespace sc
