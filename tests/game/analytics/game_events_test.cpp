// The analytics catalogue: the level events name the level as the player counts
// it, an impression carries its revenue in units of the currency, and nothing is
// sent offline.
#include "game/analytics/game_events.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/analytics/analytics_fixture.h"

namespace {

using analytics_test::FirebaseSetupTest;

// ---------------------------------------------------------------- the catalogue

TEST_F(FirebaseSetupTest, LevelEventsNameTheLevelAsThePlayerCountsIt) {
    game_events::levelCompleted(0);
    game_events::levelFailed(2);
    game_events::levelStarted();
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"level_up", "LevelComplete{Level 1=1}", "GameComplete1",
                                                      "level_end", "LevelFail{Level 3=1}", "GameFail 3",
                                                      "level_start"}));
}

TEST_F(FirebaseSetupTest, CatalogueEventsAreSkippedOffline) {
    engine().setInternetReachability(0);
    game_events::menuStarted();
    game_events::levelStarted();
    game_events::levelCompleted(4);
    game_events::levelFailed(4);
    EXPECT_EQ(session->analytics().eventCount(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dataDir / sc::SimAnalytics::kFileName)) << "nothing is queued for later";
}

}  // namespace
