// The small-block heap: every block is aligned and its own, whatever its size, on
// either side of the pooled limit; blocks freed without their size find their way
// back; scene objects of any alignment are placed right. A size remembered wrong
// shows under the sanitizer build, which checks the general heap's frees against
// their requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/small_blocks.h"

namespace {

namespace blocks = sc::small_blocks;

bool alignedTo(const void* p, std::size_t alignment) { return reinterpret_cast<std::uintptr_t>(p) % alignment == 0; }

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(SmallBlocksTest, PoolsAreOnUnlessTheSanitizerWatchesTheHeap) {
    // The checks below that a block comes back from its pool hold only with pools.
    EXPECT_EQ(blocks::pooling(), !kSanitized);
}

TEST(SmallBlocksTest, EveryBlockIsAlignedAndItsOwnOnBothSidesOfThePooledLimit) {
    struct Taken {
        unsigned char* p;
        std::size_t bytes;
    };
    std::vector<Taken> taken;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t bytes = 1; bytes <= blocks::kLargestPooled + 100; bytes += 13) {
            auto* p = static_cast<unsigned char*>(blocks::allocate(bytes));
            ASSERT_TRUE(alignedTo(p, blocks::kAlignment)) << bytes;
            std::memset(p, static_cast<int>(taken.size() % 251), bytes);
            taken.push_back({p, bytes});
        }
    }
    // Nothing written later overlapped a block written before.
    for (std::size_t k = 0; k < taken.size(); ++k) {
        for (std::size_t i = 0; i < taken[k].bytes; ++i) ASSERT_EQ(taken[k].p[i], k % 251) << taken[k].bytes;
    }
    // Freed in an order other than taken, then taken again.
    for (std::size_t k = 0; k < taken.size(); k += 2) blocks::deallocate(taken[k].p, taken[k].bytes);
    for (std::size_t k = 1; k < taken.size(); k += 2) blocks::deallocate(taken[k].p, taken[k].bytes);
    void* again = blocks::allocate(taken.front().bytes);
    EXPECT_TRUE(alignedTo(again, blocks::kAlignment));
    blocks::deallocate(again, taken.front().bytes);
    blocks::deallocate(nullptr, 8);
}

TEST(SmallBlocksTest, BlocksFreedWithoutTheirSizeRememberSizeAndAlignment) {
    std::vector<void*> taken;
    for (std::size_t alignment : {1u, 2u, 8u, 16u, 32u, 64u, 256u, 4096u}) {
        for (std::size_t bytes : {0u, 1u, 56u, 88u, 496u, 497u, 600u, 5000u}) {
            void* p = blocks::allocateSized(bytes, alignment);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(alignedTo(p, alignment)) << bytes << " at " << alignment;
            EXPECT_TRUE(alignedTo(p, blocks::kAlignment)) << bytes << " at " << alignment;
            std::memset(p, 0x5a, bytes);
            taken.push_back(p);
        }
    }
    for (void* p : taken) blocks::deallocateSized(p);
    blocks::deallocateSized(nullptr);
}

TEST(SmallBlocksTest, AFreedBlockGoesBackToThePoolItCameFrom) {
    // Freed, then asked for again with the same size (and alignment): the pool
    // hands the same block back. A size taken wrong on the way back sends the
    // block to another pool (or, without pools, to a sized free the sanitizer
    // checks). Sizes that are no multiple of the alignment, and blocks that
    // remember their size.
    for (std::size_t bytes : {1u, 17u, 40u, 100u, 333u, 511u}) {
        void* p = blocks::allocate(bytes);
        blocks::deallocate(p, bytes);
        void* again = blocks::allocate(bytes);
        if (blocks::pooling()) {
            EXPECT_EQ(again, p) << bytes << " bytes";
        }
        blocks::deallocate(again, bytes);
    }
    for (std::size_t alignment : {1u, 8u, 16u}) {
        for (std::size_t bytes : {0u, 1u, 40u, 56u, 200u, 496u}) {
            void* p = blocks::allocateSized(bytes, alignment);
            blocks::deallocateSized(p);
            void* again = blocks::allocateSized(bytes, alignment);
            if (blocks::pooling()) {
                EXPECT_EQ(again, p) << bytes << " bytes at " << alignment;
            }
            blocks::deallocateSized(again);
        }
    }
}

struct Plain final : sc::Handled {
    char bytes[37] = {};
};
struct Wide final : sc::Handled {
    alignas(64) float lanes[16] = {};
};

TEST(SmallBlocksTest, SceneObjectsOfAnyAlignmentArePlacedRightAndFreedThroughTheirBase) {
    std::vector<std::unique_ptr<sc::Handled>> made;
    for (int k = 0; k < 200; ++k) {
        auto plain = std::make_unique<Plain>();
        EXPECT_TRUE(alignedTo(plain.get(), blocks::kAlignment));
        auto wide = std::make_unique<Wide>();
        EXPECT_TRUE(alignedTo(wide->lanes, 64));
        made.push_back(std::move(plain));
        made.push_back(std::move(wide));
    }
    const std::size_t live = sc::handle_table::liveCount();
    made.clear();
    EXPECT_EQ(sc::handle_table::liveCount(), live - 400);
}

}  // namespace
