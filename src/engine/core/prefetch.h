#pragma once
// Asking for memory before it is read, for a pass over many objects reached
// through pointers: once they no longer fit in the caches, each is a miss the
// processor cannot see coming, as it does for an array walked in order.
#include <cstddef>

namespace sc {

// How many elements ahead of its work such a pass asks for their memory.
inline constexpr std::size_t kPrefetchAhead = 8;

// Every cache line of the `bytes` from `p` (a hint: nothing is read, p may be null).
inline void prefetchBytes(const void* p, std::size_t bytes) {
    const auto* b = static_cast<const char*>(p);
    if (!b) return;
    for (std::size_t at = 0; at < bytes; at += 64) __builtin_prefetch(b + at);
}

}  // namespace sc
