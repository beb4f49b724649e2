/*
 * Keeps a list of timed callbacks and runs the due ones on a single worker thread while the caller
 * of runDue waits. runDue hands a sorted batch over in work_ and sets busy_; the worker clears
 * busy_ when the batch is done. One mutex guards this shared state.
 */
#include "engine/app/device_timers.h"

#include <algorithm>

namespace sc {

DeviceTimers::DeviceTimers() : worker_([this] { workerLoop(); }) {}

DeviceTimers::~DeviceTimers() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void DeviceTimers::schedule(double due, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    timers_.push_back({due, order_++, std::move(fn)});
}

std::size_t DeviceTimers::pending() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

void DeviceTimers::runDue(double now) {
    std::unique_lock lock(mutex_);
    // A timer may schedule another one that is already due: loop until none is.
    while (true) {
        std::vector<Timer> due;
        auto it = std::stable_partition(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.due > now; });
        if (it == timers_.end()) return;
        due.assign(std::make_move_iterator(it), std::make_move_iterator(timers_.end()));
        timers_.erase(it, timers_.end());
        // Timers due at the same time run in the order they were scheduled.
        std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        work_ = std::move(due);
        busy_ = true;
        wake_.notify_all();
        // Waiting releases the mutex, which lets the worker take the batch.
        done_.wait(lock, [&] { return !busy_; });
    }
}

void DeviceTimers::workerLoop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [&] { return quit_ || busy_; });
        if (quit_) return;
        std::vector<Timer> work = std::move(work_);
        work_.clear();
        // Callbacks run unlocked, so they can call schedule() without deadlocking on the mutex.
        lock.unlock();
        for (auto& t : work) t.fn();
        lock.lock();
        busy_ = false;
        done_.notify_all();
    }
}

}  // namespace sc
