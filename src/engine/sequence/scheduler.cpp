#include "engine/sequence/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace sc {
namespace {
Scheduler* g_current = nullptr;
}

Scheduler::Scheduler() { records_.emplace_back(); }  // slot 0 is never used

// Sequences are destroyed while g_current can still point here, so destructors of their locals can
// reach current(). A different scheduler installed in the meantime stays in place.
Scheduler::~Scheduler() {
    clear();
    if (g_current == this) g_current = nullptr;
}

Scheduler& Scheduler::current() {
    SC_ASSERT(g_current, "no scheduler: timed sequences need a running engine");
    return *g_current;
}

void Scheduler::setCurrent(Scheduler* s) { g_current = s; }

// Takes the most recently freed slot, else grows records_. Growth can move the records, so a
// Record reference must not be used after a call that may start a sequence.
std::uint32_t Scheduler::allocate() {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[slot];
    r.live = true;
    r.running = false;
    r.cancelled = false;
    // waitToken keeps counting across reuse, so a stale heap entry of the slot's
    // previous sequence can never match a wait of the new one.
    r.waiters.clear();
    r.poll = nullptr;
    ++live_;
    return slot;
}

SequenceId Scheduler::start(Sequence seq, SequenceOwner* owner, std::string name) {
    Sequence::Handle h = seq.release();
    SC_ASSERT(h, "starting an empty sequence");
    std::uint32_t slot = allocate();
    Record& r = records_[slot];
    r.handle = h;
    r.name = std::move(name);
    r.hasOwner = owner != nullptr;
    r.owner = owner;
    h.promise().slot = slot;
    h.promise().generation = r.generation;
    SequenceId id{slot, r.generation};
    if (owner) owner->sequenceSlots_.push_back(slot);
    resume(slot);
    return id;
}

void Scheduler::resume(std::uint32_t slot) {
    records_[slot].running = true;
    Sequence::Handle h = records_[slot].handle;
    h.resume();
    // records_ may have grown while the sequence ran; index again.
    Record& r = records_[slot];
    r.running = false;
    if (r.cancelled || h.done()) finish(slot);
}

// Waiting parents go to the next-frame list instead of being resumed here, which keeps chains of
// sequences from nesting on the stack.
void Scheduler::finish(std::uint32_t slot) {
    std::vector<FrameEntry> waiters = std::move(records_[slot].waiters);
    for (const FrameEntry& w : waiters) {
        if (entryValid(w.slot, w.token)) nextFrame_.push_back(w);
    }
    release(slot);
}

void Scheduler::release(std::uint32_t slot) {
    Record& r = records_[slot];
    if (!r.live) return;
    if (r.hasOwner) {
        if (SequenceOwner* c = r.owner.get()) {
            auto& v = c->sequenceSlots_;
            v.erase(std::remove(v.begin(), v.end(), slot), v.end());
        }
    }
    Sequence::Handle h = std::exchange(r.handle, {});
    r.live = false;
    r.generation += 1;
    if (r.generation == 0) r.generation = 1;
    r.owner.reset();
    r.hasOwner = false;
    r.name.clear();
    r.poll = nullptr;
    free_.push_back(slot);
    --live_;
    if (h) h.destroy();
}

bool Scheduler::running(SequenceId id) const {
    return id.slot < records_.size() && records_[id.slot].live && records_[id.slot].generation == id.generation;
}

// A sequence that stops itself is still executing, and destroying a coroutine that is not
// suspended is undefined behaviour. It is only flagged, and resume() finishes it once control
// returns.
void Scheduler::stop(SequenceId id) {
    if (!running(id)) return;
    Record& r = records_[id.slot];
    if (r.running) {
        r.cancelled = true;  // ends when it next suspends
        return;
    }
    finish(id.slot);
}

void Scheduler::stopByName(SequenceOwner* owner, std::string_view name) {
    if (!owner) return;
    std::vector<std::uint32_t> slots = owner->sequenceSlots_;
    for (std::uint32_t s : slots) {
        if (records_[s].live && records_[s].name == name) stop({s, records_[s].generation});
    }
}

void Scheduler::stopAllOf(SequenceOwner* owner) {
    if (!owner) return;
    std::vector<std::uint32_t> slots = owner->sequenceSlots_;
    for (std::uint32_t s : slots) {
        if (records_[s].live) stop({s, records_[s].generation});
    }
}

// If slot 3 is queued with token 7, then stopped and reused, the new sequence's first wait gets
// token 8 and the old entry fails here.
bool Scheduler::entryValid(std::uint32_t slot, std::uint32_t token) const {
    const Record& r = records_[slot];
    return r.live && !r.cancelled && r.waitToken == token;
}

std::uint32_t Scheduler::beginWait(std::uint32_t slot) {
    Record& r = records_[slot];
    r.waitFrame = frame_;
    return ++r.waitToken;
}

void Scheduler::waitScaled(std::uint32_t slot, float seconds) {
    std::uint32_t token = beginWait(slot);
    // Negative delays count as 0. The growing order_ breaks ties, so waits due at the same time
    // surface in the order they began.
    scaled_.push({scaledNow_ + std::max(0.0f, seconds), order_++, slot, token});
}

void Scheduler::waitRealtime(std::uint32_t slot, float seconds) {
    std::uint32_t token = beginWait(slot);
    real_.push({realNow_ + std::max(0.0f, seconds), order_++, slot, token});
}

void Scheduler::waitNextFrame(std::uint32_t slot) {
    std::uint32_t token = beginWait(slot);
    nextFrame_.push_back({slot, token});
}

void Scheduler::waitUntil(std::uint32_t slot, std::function<bool()> pred) {
    std::uint32_t token = beginWait(slot);
    records_[slot].poll = std::move(pred);
    polled_.push_back({slot, token});
}

void Scheduler::waitChild(std::uint32_t slot, SequenceId child) {
    std::uint32_t token = beginWait(slot);
    if (running(child)) {
        records_[child.slot].waiters.push_back({slot, token});
    } else {
        nextFrame_.push_back({slot, token});  // already over: go on next frame
    }
}

// Sums of frame deltas land a hair short of a due time (60 steps of 1/60 s add up to
// 0.9999999999999994 s); a wait that is due within this slack is due now.
constexpr double kDueSlack = 1e-6;

// Moves due entries from the heap to ready. A 0 s wait begun in frame 10 is already due by time,
// but its waitFrame of 10 sets it aside until frame 11. Such entries go back only after the loop,
// or they would surface again endlessly.
void Scheduler::popDue(TimedHeap& heap, double now, std::vector<FrameEntry>& ready) {
    deferred_.clear();
    while (!heap.empty() && heap.top().time <= now + kDueSlack) {
        TimedEntry e = heap.top();
        heap.pop();
        if (!entryValid(e.slot, e.token)) continue;
        if (records_[e.slot].waitFrame >= frame_) {
            deferred_.push_back(e);  // begun this frame: not before the next one
        } else {
            ready.push_back({e.slot, e.token});
        }
    }
    for (const TimedEntry& e : deferred_) heap.push(e);
}

// Collects everything due before resuming anything, in the order next-frame, scaled, real, polled;
// invokes come last.
void Scheduler::resumeDue() {
    ready_.clear();
    if (!nextFrame_.empty()) {
        std::vector<FrameEntry> pending;
        pending.swap(nextFrame_);
        for (const FrameEntry& e : pending) {
            if (!entryValid(e.slot, e.token)) continue;
            if (records_[e.slot].waitFrame < frame_) ready_.push_back(e);
            else nextFrame_.push_back(e);
        }
    }
    popDue(scaled_, scaledNow_, ready_);
    popDue(real_, realNow_, ready_);
    if (!polled_.empty()) {
        std::vector<FrameEntry> pending;
        pending.swap(polled_);
        for (const FrameEntry& e : pending) {
            if (!entryValid(e.slot, e.token)) continue;
            // The frame test comes first, so a predicate is not called in the frame its wait
            // began.
            if (records_[e.slot].waitFrame < frame_ && records_[e.slot].poll()) {
                records_[e.slot].poll = nullptr;
                ready_.push_back(e);
            } else {
                polled_.push_back(e);
            }
        }
    }
    // Resuming never appends to ready_, so plain indexing is safe.
    for (std::size_t i = 0; i < ready_.size(); ++i) {
        FrameEntry e = ready_[i];
        // Checked again because a sequence resumed earlier in this loop may have stopped this one.
        if (entryValid(e.slot, e.token)) resume(e.slot);
    }
    runDueInvokes();
}

void Scheduler::invoke(SequenceOwner* owner, std::string method, float seconds) {
    SC_ASSERT(owner, "invoke needs an owner component");
    invokes_.push({scaledNow_ + std::max(0.0f, seconds), order_++, frame_, owner, std::move(method)});
}

void Scheduler::cancelInvoke(SequenceOwner* owner, std::string_view method) {
    decltype(invokes_) kept;
    while (!invokes_.empty()) {
        InvokeEntry e = invokes_.top();
        invokes_.pop();
        bool match = e.owner.get() == owner && (method.empty() || e.method == method);
        if (!match) kept.push(std::move(e));
    }
    invokes_.swap(kept);
}

void Scheduler::runDueInvokes() {
    std::vector<InvokeEntry> later;
    while (!invokes_.empty() && invokes_.top().time <= scaledNow_ + kDueSlack) {
        InvokeEntry e = invokes_.top();
        invokes_.pop();
        if (e.frame >= frame_) {
            later.push_back(std::move(e));
            continue;
        }
        if (SequenceOwner* c = e.owner.get()) c->runInvoke(e.method);
    }
    for (auto& e : later) invokes_.push(std::move(e));
}

void Scheduler::clear() {
    for (std::uint32_t s = 1; s < records_.size(); ++s) {
        // Uses release() rather than finish(), so no waiting parent is queued while everything is
        // torn down.
        if (records_[s].live) release(s);
    }
    scaled_ = {};
    real_ = {};
    nextFrame_.clear();
    polled_.clear();
    invokes_ = {};
}

// --- awaitables

void Sequence::promise_type::unhandled_exception() {
    // Rethrows to learn the exception's type. After logging, the coroutine reaches its final
    // suspend point, so resume() sees it as done and its waiters continue as after a normal end.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("Exception in a timed sequence: ") + e.what());
    } catch (...) {
        Log::error("Exception in a timed sequence");
    }
}

// The slot comes from the promise, where start() wrote it, so only a sequence started through the
// scheduler may await. Returning void leaves it suspended and hands control back to resume().
void WaitForSeconds::await_suspend(Sequence::Handle h) const {
    Scheduler::current().waitScaled(h.promise().slot, seconds);
}
void WaitForSecondsRealtime::await_suspend(Sequence::Handle h) const {
    Scheduler::current().waitRealtime(h.promise().slot, seconds);
}
void NextFrame::await_suspend(Sequence::Handle h) const { Scheduler::current().waitNextFrame(h.promise().slot); }
void WaitUntil::await_suspend(Sequence::Handle h) const {
    Scheduler::current().waitUntil(h.promise().slot, predicate);
}
void SequenceAwaiter::await_suspend(Sequence::Handle h) const {
    Scheduler::current().waitChild(h.promise().slot, child);
}

}  // namespace sc
