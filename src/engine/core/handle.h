#pragma once
// Weak handles to scene objects and components.
//
// Every object and component registers itself in one handle table when it is
// created and leaves it when it is destroyed. A Handle<T> is an (index,
// generation) pair: get() returns the live T or nullptr once it is destroyed.
// Handles are cheap to copy and compare, and are the only way anything outside
// the owning scene refers to a scene object across frames. Game-thread only:
// debug builds assert it where handles are made, freed and looked up (see
// game_thread.h).
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/game_thread.h"
#include "engine/core/small_blocks.h"

namespace sc {

class Handled {
public:
    Handled();
    virtual ~Handled();
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;

    // Objects and components are many and small: they live in the pools of
    // small_blocks.h, a scene's worth freed without the general heap's work.
    static void* operator new(std::size_t bytes) { return small_blocks::allocate(bytes); }
    static void* operator new(std::size_t bytes, std::align_val_t a) { return ::operator new(bytes, a); }
    static void operator delete(void* p, std::size_t bytes) noexcept { small_blocks::deallocate(p, bytes); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

    std::uint32_t handleIndex() const { return index_; }
    std::uint32_t handleGeneration() const { return generation_; }

private:
    std::uint32_t index_;
    std::uint32_t generation_;
};

namespace handle_table {

struct Slot {
    Handled* ptr = nullptr;
    std::uint32_t generation = 0;
};

// The table's slots as the hot lookup sees them; handle.cpp keeps them current
// whenever the table grows. Plain data, so it is ready before any constructor runs.
inline const Slot* g_slots = nullptr;
inline std::uint32_t g_slotCount = 0;

// Inline: every handle dereference in a frame comes through here.
inline Handled* lookup(std::uint32_t index, std::uint32_t generation) {
    SC_ASSERT_GAME_THREAD("the handle table");
    if (index >= g_slotCount) return nullptr;
    const Slot& s = g_slots[index];
    return s.generation == generation ? s.ptr : nullptr;
}

std::size_t liveCount();

}  // namespace handle_table

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* p) {  // NOLINT: implicit on purpose, a handle is made from a live pointer
        if (p) {
            index_ = p->handleIndex();
            generation_ = p->handleGeneration();
        }
    }
    template <class U>
        requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
    Handle(const Handle<U>& o) : index_(o.rawIndex()), generation_(o.rawGeneration()) {}

    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(handle_table::lookup(index_, generation_));
    }
    T* operator->() const {
        T* p = get();
        SC_ASSERT(p, "dereferencing an empty handle");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool isNull() const { return generation_ == 0; }
    void reset() { index_ = generation_ = 0; }

    bool operator==(const Handle& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    std::uint32_t rawIndex() const { return index_; }
    std::uint32_t rawGeneration() const { return generation_; }

    template <class U>
    Handle<U> cast() const {
        Handle<U> h;
        if (T* p = get()) {
            if (auto* u = dynamic_cast<U*>(p)) h = Handle<U>(u);
        }
        return h;
    }

private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace sc
