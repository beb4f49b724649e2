#pragma once
// Timers on the device clock that fire off the game thread, the way an SDK's
// results arrive on a phone. Due timers run on one worker thread; the engine
// waits for them at the start of its tick, so a run stays reproducible while
// every callback really comes from another thread. Callbacks that want to touch
// game state post to the game-thread queue.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sc {

class DeviceTimers {
public:
    DeviceTimers();
    ~DeviceTimers();
    DeviceTimers(const DeviceTimers&) = delete;
    DeviceTimers& operator=(const DeviceTimers&) = delete;

    // Thread-safe. `due` is on the engine's real clock (seconds since start).
    void schedule(double due, std::function<void()> fn);
    // Runs every timer due at `now` on the worker thread, in due order, and waits for them.
    void runDue(double now);
    std::size_t pending() const;

private:
    struct Timer {
        double due;
        unsigned long long order;
        std::function<void()> fn;
    };
    void workerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Timer> timers_;
    std::vector<Timer> work_;
    bool busy_ = false;
    bool quit_ = false;
    unsigned long long order_ = 0;
    std::thread worker_;
};

}  // namespace sc
