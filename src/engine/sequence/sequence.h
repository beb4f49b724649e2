#pragma once
// Timed sequences on C++20 coroutines.
//
//   Sequence PlayGameCo() {
//       co_await WaitForSeconds{2};          // scaled time
//       co_await WaitForSecondsRealtime{1};  // real time, runs while paused
//       co_await NextFrame{};
//       co_await startSequence(OtherCo());   // waits for a child sequence
//   }
//   startSequence(PlayGameCo(), "PlayGameCo");
//
// Rules the scheduler keeps:
// - starting a sequence runs it at once up to its first wait;
// - every wait, even of 0 s, lasts at least until the next frame;
// - a sequence ends when it returns, when it is stopped (by name or all of its
//   owner's), or when its owner's object is destroyed or deactivated;
// - sequences are resumed from the scheduler's loop, one at a time, never by
//   symmetric transfer (long chains would overflow the stack).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace sc {

class Scheduler;

struct SequenceId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool valid() const { return generation != 0; }
};

class Sequence {
public:
    struct promise_type {
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// --- awaitables

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Polled once a frame; resumes on the first frame the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Awaiting a started sequence waits for it to end.
struct SequenceAwaiter {
    SequenceId child;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
inline SequenceAwaiter operator co_await(SequenceId id) { return SequenceAwaiter{id}; }

}  // namespace sc
