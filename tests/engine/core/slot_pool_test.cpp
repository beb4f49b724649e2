// The slot pool: objects made one after another lie in address order, a freed slot
// is taken again by the next object, empty slabs leave, and every object is
// destroyed exactly once, by destroy() or by the pool going away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/slot_pool.h"

namespace {

struct Counted {
    static inline int alive = 0;
    std::uint64_t value;
    explicit Counted(std::uint64_t v) : value(v) { ++alive; }
    ~Counted() { --alive; }
};

using Pool = sc::SlotPool<Counted, 64>;

TEST(SlotPoolTest, ObjectsMadeInTurnLieInAddressOrderWithinASlab) {
    Pool pool;
    std::vector<Counted*> made;
    for (int k = 0; k < 64; ++k) made.push_back(pool.create(static_cast<std::uint64_t>(k)));
    EXPECT_EQ(pool.slabCount(), 1u);
    for (int k = 1; k < 64; ++k) EXPECT_EQ(made[k], made[k - 1] + 1) << k;
    for (Counted* c : made) pool.destroy(c);
}

TEST(SlotPoolTest, FreedSlotsAreTakenAgainLowestFirstAndOthersKeepTheirValues) {
    Counted::alive = 0;
    {
        Pool pool;
        std::vector<Counted*> made;
        for (int k = 0; k < 200; ++k) made.push_back(pool.create(static_cast<std::uint64_t>(k)));
        ASSERT_EQ(pool.slabCount(), 4u);
        ASSERT_EQ(Counted::alive, 200);
        // Free two slots of the second slab and one of the first, in that order.
        Counted* second = made[70];
        Counted* third = made[100];
        Counted* first = made[5];
        pool.destroy(second);
        pool.destroy(third);
        pool.destroy(first);
        EXPECT_EQ(Counted::alive, 197);
        EXPECT_EQ(pool.size(), 197u);
        // The lowest free slot by address comes first, whatever the slabs' addresses.
        std::vector<Counted*> freed{first, second, third};
        std::sort(freed.begin(), freed.end(), std::less<>{});
        for (Counted* want : freed) {
            Counted* got = pool.create(999);
            EXPECT_EQ(got, want);
        }
        EXPECT_EQ(pool.slabCount(), 4u) << "no slab while freed slots remain";
        Counted* fresh = pool.create(1000);
        EXPECT_EQ(pool.slabCount(), 4u) << "the last slab had room";
        for (int k = 0; k < 200; ++k) {
            if (k == 5 || k == 70 || k == 100) continue;
            ASSERT_EQ(made[k]->value, static_cast<std::uint64_t>(k)) << k;
        }
        EXPECT_EQ(fresh->value, 1000u);
        EXPECT_EQ(Counted::alive, 201);
    }
    EXPECT_EQ(Counted::alive, 0) << "the pool destroys what is left";
}

TEST(SlotPoolTest, EmptySlabsLeaveAndTheirRoomIsUsedAgain) {
    Counted::alive = 0;
    Pool pool;
    std::vector<Counted*> made;
    for (int k = 0; k < 64 * 3; ++k) made.push_back(pool.create(static_cast<std::uint64_t>(k)));
    // Empty the middle slab: it leaves, the others stay as they are.
    for (int k = 64; k < 128; ++k) pool.destroy(made[k]);
    EXPECT_EQ(pool.slabCount(), 2u);
    EXPECT_EQ(made[0]->value, 0u);
    EXPECT_EQ(made[191]->value, 191u);
    // 64 more fill one new slab (the spare comes back), the next one needs another.
    for (int k = 0; k < 64; ++k) pool.create(7);
    EXPECT_EQ(pool.slabCount(), 3u);
    pool.create(8);
    EXPECT_EQ(pool.slabCount(), 4u);
    pool.clear();
    EXPECT_EQ(pool.slabCount(), 0u);
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_EQ(Counted::alive, 0);
    // Usable after clear.
    Counted* again = pool.create(3);
    EXPECT_EQ(again->value, 3u);
    pool.destroy(again);
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
