#pragma once
// The ad manager's next-tier events: class-wide lists of parameterless callbacks.
//
// - subscribe appends; unsubscribe removes the last entry equal to the given
//   callback and does nothing when none matches. Each swaps in a new list with
//   one compare-and-swap, retried until it wins, so concurrent subscribers and
//   unsubscribers on any threads lose no entry.
// - raise calls the entries of the list as it stands, in order; an empty list
//   does nothing. Entries added or removed while it runs take effect next time.
// Callback is any copyable, equality-comparable, callable type.
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

// A shared pointer that is read, stored and compare-and-swapped atomically. Only
// the pointer swap itself is guarded (a spin flag with acquire/release order);
// nothing is copied, allocated or freed inside it. The standard library's
// atomic shared pointer does the same with fences ThreadSanitizer cannot follow.
template <class T>
class AtomicSharedPtr {
public:
    std::shared_ptr<T> load() const {
        Guard g(flag_);
        return ptr_;
    }
    void store(std::shared_ptr<T> p) {
        std::shared_ptr<T> old;  // released after the flag
        Guard g(flag_);
        old = std::exchange(ptr_, std::move(p));
    }
    // Swaps in `desired` if the pointer still equals `expected`; otherwise loads
    // the current pointer into `expected`.
    bool compare_exchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        std::shared_ptr<T> released;  // whatever is let go is freed after the flag
        Guard g(flag_);
        if (ptr_ != expected) {
            released = std::exchange(expected, ptr_);
            return false;
        }
        released = std::exchange(ptr_, std::move(desired));
        return true;
    }

private:
    struct Guard {
        explicit Guard(std::atomic_flag& f) : flag(f) {
            while (flag.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
        }
        ~Guard() { flag.clear(std::memory_order_release); }
        std::atomic_flag& flag;
    };
    mutable std::atomic_flag flag_;
    std::shared_ptr<T> ptr_;
};

template <class Callback>
class NextTierEvent {
public:
    using List = std::vector<Callback>;

    void subscribe(const Callback& cb) {
        update([&](List& l) {
            l.push_back(cb);
            return true;
        });
    }

    void unsubscribe(const Callback& cb) {
        update([&](List& l) {
            for (auto it = l.rbegin(); it != l.rend(); ++it) {
                if (*it == cb) {
                    l.erase(std::next(it).base());
                    return true;
                }
            }
            return false;
        });
    }

    void raise() const {
        auto snapshot = list_.load();
        if (!snapshot) return;
        for (const Callback& cb : *snapshot) cb();
    }

    bool empty() const { return size() == 0; }
    std::size_t size() const {
        auto snapshot = list_.load();
        return snapshot ? snapshot->size() : 0;
    }
    List entries() const {
        auto snapshot = list_.load();
        return snapshot ? *snapshot : List{};
    }
    // Back to empty, for a fresh run of the game in the same process.
    void clear() { list_.store(nullptr); }

private:
    // `change` edits a copy and returns false when there is nothing to change.
    template <class Change>
    void update(Change change) {
        std::shared_ptr<const List> seen = list_.load();
        while (true) {
            auto next = seen ? std::make_shared<List>(*seen) : std::make_shared<List>();
            if (!change(*next)) return;
            std::shared_ptr<const List> proposed = next->empty() ? nullptr : std::move(next);
            if (list_.compare_exchange(seen, std::move(proposed))) return;
        }
    }

    AtomicSharedPtr<const List> list_;
};

// An entry of a next-tier event: a parameterless operation bound to one object.
// Two entries are equal when they name the same object and the same operation.
// Calling an entry whose object has been destroyed does nothing. Game thread only
// when called; comparing and copying are thread-safe.
template <class Owner>
struct BoundOperation {
    sc::Handle<Owner> target;
    void (Owner::*operation)() = nullptr;

    BoundOperation() = default;
    BoundOperation(sc::Handle<Owner> t, void (Owner::*op)()) : target(t), operation(op) {}

    void operator()() const {
        if (Owner* o = target.get()) (o->*operation)();
    }
    bool operator==(const BoundOperation& other) const {
        return target == other.target && operation == other.operation;
    }
};
