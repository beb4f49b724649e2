// The ad timeline: only ad events are kept, newest first and at most fifty, each
// with the tier its line names; a paid impression with its value and currency.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/ad_timeline.h"

namespace {

TEST(AdTimelineTest, APaidImpressionIsKeptWithItsValueAndCurrency) {
    AdTimeline::clear();
    reportAdRevenue("AdMob", "interstitial", "ca-app-pub-0000000000000000/1000000011", 21000, "USD");
    auto e = AdTimeline::newestFirst();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].text, "Paid AdMob interstitial ca-app-pub-0000000000000000/1000000011 21000 micro-USD");
    AdTimeline::clear();
}

TEST(AdTimelineTest, KeepsTheLastFiftyAdEventsWithTheirTiers) {
    AdTimeline::clear();
    AdTimeline::note("not an ad line");
    EXPECT_TRUE(AdTimeline::newestFirst().empty());
    for (int i = 0; i < 60; ++i) AdTimeline::note("GG >> line " + std::to_string(i));
    auto e = AdTimeline::newestFirst();
    ASSERT_EQ(e.size(), AdTimeline::kCapacity);
    EXPECT_EQ(e.front().text, "GG >> line 59");
    EXPECT_EQ(e.back().text, "GG >> line 10");
    struct Case {
        const char* line;
        char tier;
    };
    const Case cases[] = {{"GG >> Admob:iad:Loaded_H_Ecpm", 'H'}, {"GG >> Admob:rad:Displayed_L_ecpm", 'L'},
                          {"GG >> Admob:aoad:LoadRequest_M_Ecpm", 'M'}, {"GG >> Admob:iad:ShowCall:Offline", '-'},
                          {"GG >> Admob:iad:FailedToShow_H_Ecpm :: x", 'H'}, {"x_M", 'M'}};
    for (const Case& c : cases) EXPECT_EQ(AdTimeline::tierOf(c.line), c.tier) << c.line;
    AdTimeline::clear();
}

}  // namespace
