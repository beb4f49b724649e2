#pragma once
// Owns every running timed sequence and every pending Invoke.
//
// Waits are kept in two min-heaps (scaled and real wake time), a next-frame
// list and a poll list, so a frame with thousands of idle waits costs only a
// look at the heap tops. A wait is "due" when its time has come and it was
// begun in an earlier frame. Stopping a sequence bumps its slot's generation;
// stale heap entries are skipped when they surface.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/sequence/sequence.h"
#include "engine/sequence/sequence_owner.h"

namespace sc {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the running engine (set by Engine); awaitables use it.
    static Scheduler& current();
    static void setCurrent(Scheduler* s);

    // Clocks the waits compare against; the engine updates them each frame.
    void setClocks(double scaledNow, double realNow, std::uint64_t frame) {
        scaledNow_ = scaledNow;
        realNow_ = realNow;
        frame_ = frame;
    }

    // Starts a sequence owned by `owner` (may be null for engine-owned ones) and
    // runs it up to its first wait.
    SequenceId start(Sequence seq, SequenceOwner* owner, std::string name);
    void stop(SequenceId id);
    void stopByName(SequenceOwner* owner, std::string_view name);
    void stopAllOf(SequenceOwner* owner);
    bool running(SequenceId id) const;
    std::size_t runningCount() const { return live_; }

    void invoke(SequenceOwner* owner, std::string method, float seconds);
    void cancelInvoke(SequenceOwner* owner, std::string_view method);

    // Resumes every due sequence and calls every due invoke.
    void resumeDue();

    // --- used by the awaitables
    void waitScaled(std::uint32_t slot, float seconds);
    void waitRealtime(std::uint32_t slot, float seconds);
    void waitNextFrame(std::uint32_t slot);
    void waitUntil(std::uint32_t slot, std::function<bool()> pred);
    void waitChild(std::uint32_t slot, SequenceId child);

    // Destroys every sequence (engine shut-down).
    void clear();

private:
    struct FrameEntry {
        std::uint32_t slot;
        std::uint32_t token;
    };
    struct Record {
        Sequence::Handle handle;
        std::uint32_t generation = 1;
        std::uint32_t waitToken = 0;
        std::uint64_t waitFrame = 0;
        Handle<SequenceOwner> owner;
        bool hasOwner = false;
        std::string name;
        bool running = false;
        bool cancelled = false;
        bool live = false;
        SequenceId parent;  // waiting for this one to end
        std::vector<FrameEntry> waiters;
        std::function<bool()> poll;
    };
    struct TimedEntry {
        double time;
        std::uint64_t order;
        std::uint32_t slot;
        std::uint32_t token;
        bool operator>(const TimedEntry& o) const {
            return time != o.time ? time > o.time : order > o.order;
        }
    };
    struct InvokeEntry {
        double time;
        std::uint64_t order;
        std::uint64_t frame;
        Handle<SequenceOwner> owner;
        std::string method;
        bool operator>(const InvokeEntry& o) const {
            return time != o.time ? time > o.time : order > o.order;
        }
    };
    using TimedHeap = std::priority_queue<TimedEntry, std::vector<TimedEntry>, std::greater<>>;

    std::uint32_t allocate();
    void resume(std::uint32_t slot);
    void finish(std::uint32_t slot);
    void release(std::uint32_t slot);
    bool entryValid(std::uint32_t slot, std::uint32_t token) const;
    std::uint32_t beginWait(std::uint32_t slot);
    void popDue(TimedHeap& heap, double now, std::vector<FrameEntry>& ready);
    void runDueInvokes();

    std::vector<Record> records_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
    TimedHeap scaled_;
    TimedHeap real_;
    std::vector<FrameEntry> nextFrame_;
    std::vector<FrameEntry> polled_;
    std::vector<FrameEntry> ready_;     // scratch, reused each frame
    std::vector<TimedEntry> deferred_;  // scratch
    std::priority_queue<InvokeEntry, std::vector<InvokeEntry>, std::greater<>> invokes_;
    std::uint64_t order_ = 0;
    double scaledNow_ = 0;
    double realNow_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace sc
