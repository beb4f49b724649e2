// The engine's random draws: forced values first and clamped into the asked range,
// a seed that repeats its draws, and draws that reach both ends of a range and
// never leave it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/random.h"

using sc::Random;

namespace {

class RandomTest : public ::testing::Test {
protected:
    void TearDown() override {
        Random::clearForced();
        Random::seed(12345);
    }
};

TEST_F(RandomTest, ForcedValuesComeFirstInOrderClampedIntoEachRange) {
    Random::seed(7);
    for (int v : {2, 9, -4, 1}) Random::force(v);
    EXPECT_EQ(Random::range(0, 5), 2);
    EXPECT_EQ(Random::range(0, 5), 4) << "9 clamps to the last value, never the excluded end";
    EXPECT_EQ(Random::range(3, 6), 3) << "-4 clamps to the first value";
    // An empty range answers its start and leaves the forced value for the next draw.
    EXPECT_EQ(Random::range(4, 4), 4);
    EXPECT_EQ(Random::range(6, 2), 6);
    EXPECT_EQ(Random::range(0, 10), 1);
    // The forced values used up, the draws are the seed's again.
    std::vector<int> after;
    for (int i = 0; i < 20; ++i) after.push_back(Random::range(0, 1000));
    Random::seed(7);
    std::vector<int> fresh;
    for (int i = 0; i < 20; ++i) fresh.push_back(Random::range(0, 1000));
    EXPECT_EQ(after, fresh);
}

TEST_F(RandomTest, ClearedForcedValuesAreNeverDrawn) {
    Random::seed(3);
    std::vector<int> want;
    for (int i = 0; i < 10; ++i) want.push_back(Random::range(0, 1000000));
    Random::seed(3);
    Random::force(999999);
    Random::force(999998);
    Random::clearForced();
    std::vector<int> got;
    for (int i = 0; i < 10; ++i) got.push_back(Random::range(0, 1000000));
    EXPECT_EQ(got, want);
}

TEST_F(RandomTest, DrawsReachBothEndsAndStayInside) {
    Random::seed(11);
    std::set<int> seen;
    for (int i = 0; i < 600; ++i) {
        int v = Random::range(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1}));
    float lo = 10, hi = -10;
    for (int i = 0; i < 2000; ++i) {
        float f = Random::rangeFloat(-2.5f, 0.5f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 0.5f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    EXPECT_LT(lo, -2.4f);
    EXPECT_GT(hi, 0.4f);
    EXPECT_EQ(Random::rangeFloat(1.5f, 1.5f), 1.5f);
    EXPECT_EQ(Random::rangeFloat(2.0f, -1.0f), 2.0f) << "an empty range answers its start";
}

}  // namespace
