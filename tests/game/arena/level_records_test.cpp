// The arena levels' records: best times and stars under their own keys.
#include "game/arena/level_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;
namespace lr = level_records;

class LevelRecordsTest : public GameFixture {};

TEST_F(LevelRecordsTest, StarsGoByTheShareOfTheCountdownLeft) {
    struct Case {
        float seconds;
        int countdown;
        int stars;
    };
    const Case cases[] = {
        {1, 30, 3},      {18.0f, 30, 3},  {18.05f, 30, 2}, {24.0f, 30, 2}, {24.05f, 30, 1},
        {29.9f, 30, 1},  {40, 30, 1},     {36, 60, 3},     {36.1f, 60, 2}, {5, 0, 1},
        {std::numeric_limits<float>::quiet_NaN(), 30, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(lr::starsFor(c.seconds, c.countdown), c.stars) << c.seconds << " of " << c.countdown;
}

TEST_F(LevelRecordsTest, AWinKeepsTheBestTimeAndTheMostStars) {
    lr::Win first = lr::recordWin(4, 30.5f, 45);  // 32 % left
    EXPECT_TRUE(first.newBest);
    EXPECT_FLOAT_EQ(first.best, 30.5f);
    EXPECT_EQ(first.stars, 2);
    EXPECT_FLOAT_EQ(prefs().getFloat("BestTime4"), 30.5f);
    EXPECT_EQ(prefs().getInt("Stars4"), 2);

    lr::Win slower = lr::recordWin(4, 40, 45);  // 1 star: the 2 stay, so does the best
    EXPECT_FALSE(slower.newBest);
    EXPECT_FLOAT_EQ(slower.best, 30.5f);
    EXPECT_EQ(slower.stars, 1);
    EXPECT_FLOAT_EQ(prefs().getFloat("BestTime4"), 30.5f);
    EXPECT_EQ(prefs().getInt("Stars4"), 2);

    lr::Win same = lr::recordWin(4, 30.5f, 45);  // equal is not better
    EXPECT_FALSE(same.newBest);

    lr::Win faster = lr::recordWin(4, 20, 45);
    EXPECT_TRUE(faster.newBest);
    EXPECT_EQ(faster.stars, 3);
    EXPECT_FLOAT_EQ(prefs().getFloat("BestTime4"), 20);
    EXPECT_EQ(prefs().getInt("Stars4"), 3);
    // Other levels and the progress keys are untouched.
    EXPECT_EQ(prefs().getFloat("BestTime3"), 0);
    EXPECT_EQ(prefs().getInt("Stars5"), 0);
    EXPECT_EQ(prefs().getInt("MissionCheck"), 0);
    EXPECT_EQ(prefs().getInt("TotalCoins"), 0);
}

TEST_F(LevelRecordsTest, BadWinsAndStoredValuesKeepNothingAndReadAsNeverWon) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int level;
        float seconds;
        int countdown;
    } bad[] = {{-1, 10, 30}, {15, 10, 30}, {2, 0, 30}, {2, -3, 30}, {2, nan, 30}, {2, INFINITY, 30}, {2, 10, -5}};
    for (const auto& b : bad) {
        lr::Win w = lr::recordWin(b.level, b.seconds, b.countdown);
        EXPECT_FALSE(w.newBest) << b.level << " " << b.seconds << " " << b.countdown;
        EXPECT_EQ(w.stars, 1);
    }
    EXPECT_EQ(prefs().getFloat("BestTime2"), 0);
    EXPECT_EQ(prefs().getInt("Stars2"), 0);
    // A hand-edited store: a negative or endless best reads as none and is beaten by any win.
    prefs().setFloat("BestTime6", -4);
    prefs().setInt("Stars6", 9);
    EXPECT_EQ(lr::bestTime(6), 0);
    EXPECT_EQ(lr::stars(6), 0);
    EXPECT_TRUE(lr::recordWin(6, 50, 55).newBest);
    EXPECT_EQ(prefs().getInt("Stars6"), 1);
    EXPECT_EQ(lr::formatSeconds(13.74f), "13.7 s");
}

}  // namespace
