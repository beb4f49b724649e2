#pragma once
// Timers on the device clock that fire off the game thread, the way an SDK's
// results arrive on a phone. Due timers run on one worker thread; the engine
// waits for them at the start of its tick, so a run stays reproducible while
// every callback really comes from another thread.
//
// How the callbacks are serialised with the game thread:
// - They run only inside runDue, which the engine calls first thing in its
//   tick, before the game-thread queue and the frame; the game thread waits in
//   runDue until the last due callback has returned. So no callback ever runs
//   beside the game thread's own work, and the mutex hand-off orders all the
//   game thread did before the tick before the callbacks, and all they did
//   before the rest of the tick.
// - They run one at a time, in due order, equal dues in the order they were
//   scheduled; one scheduled by a callback and already due runs in the same
//   runDue. Timers still pending when the timers are destroyed never run.
// - Even so they are not on the game thread: one that wants to touch game state
//   (scene objects, handles, anything made of small blocks) posts to the
//   game-thread queue, which runs it in the same tick. Debug builds assert on
//   the pools and the handle table (core/game_thread.h).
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
