// The saturating add that coin balances go through: held at both ends of int,
// exact everywhere between, whatever the sign of either side.
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/math.h"

namespace {

TEST(SaturatingAddTest, HoldsAtBothEndsAndIsExactBetween) {
    struct Case {
        int a;
        long long b;
        int sum;
    } cases[] = {
        {0, 0, 0},
        {100, -250, -150},
        {INT_MAX - 10, 10, INT_MAX},             // lands on the top exactly
        {INT_MAX - 10, 11, INT_MAX},             // one past it
        {INT_MAX, LLONG_MAX, INT_MAX},
        {INT_MIN + 10, -10, INT_MIN},            // lands on the bottom exactly
        {INT_MIN + 10, -11, INT_MIN},            // one past it
        {INT_MIN, LLONG_MIN, INT_MIN},
        {0, -3000000000LL, INT_MIN},             // a spend larger than any balance
        {INT_MIN, static_cast<long long>(INT_MAX) * 2 + 1, INT_MAX},  // across the whole range
        {INT_MAX, -static_cast<long long>(INT_MAX) * 2 - 1, INT_MIN},
        {-5, 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(sc::saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
