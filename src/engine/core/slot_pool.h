#pragma once
// Objects of one type kept in slabs of kSlab slots: one heap allocation a slab
// instead of one an object.
//
// create() takes the lowest free slot of the lowest slab by address, so objects
// made one after another lie one after another, and a pass over them in the order
// they were made (building them, destroying them) walks memory in order. A slot
// freed by destroy() is taken again by a later create(). A slab left without
// objects goes back to the heap, except one kept as a spare so that a count going
// up and down across a slab's edge does not allocate every time. Pointers stay
// valid until their object is destroyed. Not thread-safe.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/assert.h"

namespace sc {

template <class T, std::size_t kSlab = 128>
class SlotPool {
    static_assert(kSlab > 0 && kSlab % 64 == 0, "a slab's free slots are kept in whole 64-bit words");

public:
    SlotPool() = default;
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;
    ~SlotPool() { clear(); }

    template <class... Args>
    T* create(Args&&... args) {
        Slab& s = openSlab();
        std::size_t w = 0;
        while (s.free[w] == 0) ++w;
        const std::size_t k = w * 64 + static_cast<std::size_t>(std::countr_zero(s.free[w]));
        T* p = ::new (s.slot(k)) T(std::forward<Args>(args)...);
        s.free[w] &= s.free[w] - 1;  // the slot is taken once its object exists
        ++s.live;
        ++live_;
        return p;
    }

    void destroy(T* p) {
        SC_ASSERT(p, "destroying no object");
        const std::size_t i = slabOf(p);
        Slab& s = *slabs_[i];
        const auto offset = static_cast<std::size_t>(reinterpret_cast<std::byte*>(p) - s.bytes);
        SC_ASSERT(offset % sizeof(T) == 0, "a pointer into the middle of a pooled object");
        const std::size_t k = offset / sizeof(T);
        const std::uint64_t bit = std::uint64_t{1} << (k % 64);
        SC_ASSERT(!(s.free[k / 64] & bit), "destroying a pooled object twice");
        p->~T();
        s.free[k / 64] |= bit;
        --s.live;
        --live_;
        if (s.live == 0) {
            spare_ = std::move(slabs_[i]);
            slabs_.erase(slabs_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        open_ = std::min(open_, i);
    }

    // Destroys every object, in address order.
    void clear() {
        for (auto& s : slabs_) {
            for (std::size_t k = 0; k < kSlab; ++k)
                if (!(s->free[k / 64] & (std::uint64_t{1} << (k % 64)))) std::launder(reinterpret_cast<T*>(s->slot(k)))->~T();
        }
        slabs_.clear();
        open_ = 0;
        live_ = 0;
    }

    std::size_t size() const { return live_; }
    std::size_t slabCount() const { return slabs_.size(); }

private:
    struct Slab {
        alignas(T) std::byte bytes[kSlab * sizeof(T)];
        std::uint64_t free[kSlab / 64];
        std::size_t live = 0;
        Slab() { std::fill(std::begin(free), std::end(free), ~std::uint64_t{0}); }
        void* slot(std::size_t k) { return bytes + k * sizeof(T); }
    };

    Slab& openSlab() {
        while (open_ < slabs_.size() && slabs_[open_]->live == kSlab) ++open_;
        if (open_ < slabs_.size()) return *slabs_[open_];
        std::unique_ptr<Slab> fresh = spare_ ? std::move(spare_) : std::unique_ptr<Slab>(new Slab);
        // Slabs stay sorted by address; every slab below the new one is full.
        auto at = std::upper_bound(slabs_.begin(), slabs_.end(), fresh.get(),
                                   [](const Slab* a, const std::unique_ptr<Slab>& b) { return std::less<>{}(a, b.get()); });
        open_ = static_cast<std::size_t>(at - slabs_.begin());
        slabs_.insert(at, std::move(fresh));
        return *slabs_[open_];
    }

    std::size_t slabOf(const T* p) const {
        const auto* b = reinterpret_cast<const std::byte*>(p);
        auto after = std::upper_bound(slabs_.begin(), slabs_.end(), b,
                                      [](const std::byte* q, const std::unique_ptr<Slab>& s) {
                                          return std::less<const std::byte*>{}(q, s->bytes);
                                      });
        SC_ASSERT(after != slabs_.begin(), "an object from another pool");
        const std::size_t i = static_cast<std::size_t>(after - slabs_.begin()) - 1;
        SC_ASSERT(std::less<>{}(b, slabs_[i]->bytes + sizeof(slabs_[i]->bytes)), "an object from another pool");
        return i;
    }

    std::vector<std::unique_ptr<Slab>> slabs_;  // ascending addresses
    std::unique_ptr<Slab> spare_;
    std::size_t open_ = 0;  // every slab below this one is full
    std::size_t live_ = 0;
};

}  // namespace sc
