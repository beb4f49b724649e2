#pragma once
// The heap of the many small blocks a scene is made of: its objects, their
// components, and Bullet's broadphase proxies and tree nodes. They come from
// pools of same-sized blocks (the standard library's pool resource) instead of
// the general heap, so that a scene of thousands of them is freed without the
// general heap merging each freed block with its neighbours, and without a
// later pass that merges all of them again: at ten thousand objects those
// neighbours no longer sit in the caches, and freeing a scene would cost more
// an object the larger the scene.
//
// Requests above kLargestPooled bytes go to the general heap. A pooled block's
// memory goes back to the pools, not to the system: the pools grow to the
// largest scene played and stay there. Game-thread only, as the handle table
// is: nothing else makes or frees scene objects or Bullet's blocks (debug
// builds assert it, see game_thread.h). Built with
// AddressSanitizer, every request goes to the general heap, so that the
// sanitizer sees each block.
#include <cstddef>

namespace sc::small_blocks {

inline constexpr std::size_t kLargestPooled = 512;
inline constexpr std::size_t kAlignment = 16;  // of every block given out

// A block of `bytes`, aligned to kAlignment; given back with the same size.
void* allocate(std::size_t bytes);
void deallocate(void* p, std::size_t bytes) noexcept;

// For callers that do not know the size when they free (Bullet): the block
// remembers it. `alignment` is a power of two; null frees nothing.
void* allocateSized(std::size_t bytes, std::size_t alignment);
void deallocateSized(void* p) noexcept;

// Whether blocks up to kLargestPooled come from the pools (false under
// AddressSanitizer, where every request goes to the general heap).
bool pooling();

}  // namespace sc::small_blocks
