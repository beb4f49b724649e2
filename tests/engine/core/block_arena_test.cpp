// The block arena: small requests are carved in order and aligned, large ones are
// their own blocks and go when freed, and an arena's blocks serve the next arena
// of the thread. Memory errors in the list handling show under the sanitizer build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <vector>

#include "engine/core/block_arena.h"

namespace {

using sc::BlockArena;

// Small requests until the arena has taken `blocks` blocks.
void fillBlocks(BlockArena& arena, std::size_t blocks) {
    while (arena.blockCount() < blocks) (void)arena.allocate(BlockArena::kLargeBytes - 1, 8);
}

TEST(BlockArenaTest, SmallRequestsAreCarvedInOrderAndAligned) {
    BlockArena arena;
    std::byte* last = nullptr;
    for (std::size_t align : {1u, 2u, 4u, 8u, 16u, 1u, 16u}) {
        auto* p = static_cast<std::byte*>(arena.allocate(3, align));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u) << align;
        if (last) {
            EXPECT_GT(p, last);
        }
        last = p;
    }
    EXPECT_EQ(arena.blockCount(), 1u);
    // A request that no longer fits starts the next block.
    for (std::size_t used = 0; used <= BlockArena::kBlockBytes; used += 4000) (void)arena.allocate(4000, 8);
    EXPECT_EQ(arena.blockCount(), 2u);
    EXPECT_EQ(arena.largeCount(), 0u);
}

TEST(BlockArenaTest, ARequestThatNeedsPaddingAndNoLongerFitsStartsTheNextBlockAligned) {
    BlockArena arena;
    // The block's first byte (a fresh arena carves from its start), then all but
    // four bytes of it, then one: three bytes are left, from an odd address.
    auto* start = static_cast<std::byte*>(arena.allocate(1, 1));
    for (std::size_t left = BlockArena::kBlockBytes - 4 - 1; left > 0;) {
        const std::size_t n = std::min(left, BlockArena::kLargeBytes - 1);
        (void)arena.allocate(n, 1);
        left -= n;
    }
    auto* last = static_cast<std::byte*>(arena.allocate(1, 1));
    ASSERT_EQ(last, start + BlockArena::kBlockBytes - 4);
    ASSERT_EQ(arena.blockCount(), 1u);
    // Eight bytes at eight need three bytes of padding here, and do not fit.
    auto* p = static_cast<std::byte*>(arena.allocate(8, 8));
    EXPECT_EQ(arena.blockCount(), 2u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u) << "the new block's padding is its own";
    auto* next = static_cast<std::byte*>(arena.allocate(1, 1));
    EXPECT_EQ(next, p + 8);
    // And the new block holds its whole size after that first request.
    for (std::size_t left = BlockArena::kBlockBytes - 8 - 1; left > 0;) {
        const std::size_t n = std::min(left, BlockArena::kLargeBytes - 1);
        (void)arena.allocate(n, 1);
        left -= n;
    }
    EXPECT_EQ(arena.blockCount(), 2u);
}

TEST(BlockArenaTest, ZeroBytesAreAnAddressOfTheirOwnEvenOnAFreshArena) {
    // A memory resource never answers with null; each request, even of nothing,
    // gets its own address.
    BlockArena arena;
    void* a = arena.allocate(0, 8);
    void* b = arena.allocate(0, 8);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(a, b);
    arena.deallocate(a, 0, 8);
    arena.deallocate(b, 0, 8);
}

TEST(BlockArenaTest, LargeRequestsAreTheirOwnBlocksAndGoWhenFreed) {
    BlockArena arena;
    std::vector<void*> large;
    for (int k = 0; k < 4; ++k) large.push_back(arena.allocate(BlockArena::kLargeBytes + 16 * k, 16));
    EXPECT_EQ(arena.largeCount(), 4u);
    EXPECT_EQ(arena.blockCount(), 0u);
    // From the middle, the front and the back of the list.
    for (int k : {1, 3, 0, 2}) arena.deallocate(large[static_cast<std::size_t>(k)], BlockArena::kLargeBytes + 16 * k, 16);
    EXPECT_EQ(arena.largeCount(), 0u);
    (void)arena.allocate(BlockArena::kLargeBytes * 3, 16);  // held at the end: goes with the arena
}

TEST(BlockArenaTest, AGoneArenasBlocksServeTheNextOne) {
    void* first = nullptr;
    {
        BlockArena arena;
        first = arena.allocate(64, 8);
    }
    {
        BlockArena arena;
        EXPECT_EQ(arena.allocate(64, 8), first) << "the block just left is taken again";
    }
    // The cache keeps a bounded number.
    {
        BlockArena arena;
        fillBlocks(arena, BlockArena::kCachedBlocks + 5);
    }
    EXPECT_EQ(BlockArena::cachedBlocks(), BlockArena::kCachedBlocks);
}

TEST(BlockArenaTest, ContainersGrowAndNestInIt) {
    BlockArena arena;
    std::pmr::vector<std::pmr::vector<int>> lists(&arena);
    for (int k = 0; k < 500; ++k) {
        auto& l = lists.emplace_back();
        for (int j = 0; j <= k % 40; ++j) l.push_back(k + j);
    }
    std::pmr::vector<int> big(&arena);
    for (int k = 0; k < 100000; ++k) big.push_back(k);  // grows through large blocks
    for (int k = 0; k < 500; ++k) {
        ASSERT_EQ(lists[static_cast<std::size_t>(k)].size(), static_cast<std::size_t>(k % 40 + 1));
        EXPECT_EQ(lists[static_cast<std::size_t>(k)].back(), k + k % 40);
    }
    EXPECT_EQ(big[99999], 99999);
    EXPECT_EQ(arena.largeCount(), 2u) << "only the last buffers of the two outer lists are held";
}

}  // namespace
