// A Sequence owns its coroutine until it is started: it frees the coroutine
// when it goes, hands it over whole when moved (the old one then holds
// nothing), frees the one it held when another is moved in, and gives it up for
// good on release().
#include "engine/sequence/sequence.h"

#include <gtest/gtest.h>

#include <utility>

namespace sc {
namespace {

// Counts its live copies: a coroutine's frame holds one copy of its argument.
struct Tracker {
    int* live;
    explicit Tracker(int* l) : live(l) { ++*live; }
    Tracker(const Tracker& o) : live(o.live) { ++*live; }
    ~Tracker() { --*live; }
};

Sequence holding(Tracker t) {
    co_await NextFrame{};  // never reached: a sequence waits to be started
    (void)t;
}

TEST(SequenceOwnership, ASequenceOwnsItsCoroutineUntilItIsReleased) {
    int live = 0;
    {
        Sequence s = holding(Tracker(&live));
        EXPECT_TRUE(s);
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0) << "an unstarted sequence frees its coroutine";

    Sequence a = holding(Tracker(&live));
    Sequence b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_EQ(live, 1) << "moved, not copied";
    a = holding(Tracker(&live));
    EXPECT_EQ(live, 2);
    b = std::move(a);
    EXPECT_EQ(live, 1) << "the coroutine b held is freed";
    Sequence& self = b;
    b = std::move(self);
    EXPECT_TRUE(b) << "moved onto itself it keeps its coroutine";
    EXPECT_EQ(live, 1);

    Sequence::Handle h = b.release();
    EXPECT_FALSE(b);
    b = Sequence{};
    EXPECT_EQ(live, 1) << "released: no longer the sequence's to free";
    h.destroy();
    EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace sc
