// The analytics catalogue: the level events name the level as the player counts
// it, an impression carries its revenue in units of the currency, and nothing is
// sent offline.
#include "game/analytics/game_events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "game/analytics/analytics_fixture.h"

namespace {

using analytics_test::FirebaseSetupTest;
using GameEventsTest = FirebaseSetupTest;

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

// An impression goes out as one event with five parameters, the networks' micros
// turned into units of the currency; offline it is skipped like the catalogue.
TEST_F(GameEventsTest, AnImpressionCarriesItsRevenueInUnitsOfTheCurrency) {
    game_events::adImpression(game_events::kPlatformAdmob, "interstitial", "ADMOB_INTERSTITIAL_AD_ID_HIGH_ECPM", 1250000,
                              "USD");
    game_events::adImpression(game_events::kPlatformVidro, "rewarded", "unit", 7, "EUR");
    auto events = session->analytics().events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "ad_impression");
    using Value = std::variant<std::string, std::int64_t, double>;
    const std::vector<std::pair<std::string, Value>> want = {{"ad_platform", std::string("AdMob")},
                                                             {"ad_format", std::string("interstitial")},
                                                             {"ad_unit_name", std::string("ADMOB_INTERSTITIAL_AD_ID_HIGH_ECPM")},
                                                             {"currency", std::string("USD")},
                                                             {"value", 1.25}};
    ASSERT_EQ(events[0].parameters.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(events[0].parameters[i].name, want[i].first);
        EXPECT_EQ(events[0].parameters[i].value, want[i].second) << want[i].first;
    }
    ASSERT_EQ(events[1].parameters.size(), want.size());
    EXPECT_EQ(events[1].parameters[0].value, Value(std::string("Vidro")));
    EXPECT_EQ(events[1].parameters[4].value, Value(7e-6));

    engine().setInternetReachability(0);
    game_events::adImpression(game_events::kPlatformAdmob, "banner", "unit", 1000000, "USD");
    EXPECT_EQ(session->analytics().eventCount(), 2u);
}

}  // namespace
