// The rewarded video and rewarded interstitial of the ad manager against a
// hand-driven ads SDK: the waterfall, the readiness tests, the show-time events
// and when the reward callback is paid.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/ad_formats_support.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/constantss.h"

namespace {

using adstest::FormatsFake;
using adstest::FormatsTest;
using M = AdmobAdsManager;
using S = AdLoadingStatus;

// True only for the exact set of flags, so it also catches two video tiers left on together.
bool videoFlags(bool h, bool m, bool l) {
    return M::RewardVideo_High_ECPM == h && M::RewardVideo_Medium_Ecpm == m && M::RewardVideo_Low_Ecpm == l;
}

bool interFlags(bool h, bool m, bool l) {
    return M::RewardInterstitial_High_ECPM == h && M::RewardInterstitial_Medium_Ecpm == m &&
           M::RewardInterstitial_Low_Ecpm == l;
}

class RewardedTest : public FormatsTest {
protected:
    // Counts how often the reward callback ran. It belongs to the fixture, so a test that loops
    // over cases has to set it back to zero itself.
    int paid = 0;
    RewardUserDelegate pay() {
        // The callback holds a pointer to the fixture, so it must not be run after the test object
        // is gone.
        return [this] { ++paid; };
    }
};

TEST_F(RewardedTest, HighFailsMediumLoadsAndItsRewardIsPaidOnceThenTheFlagsGoBackToHigh) {
    makeManager();
    initialise();
    EXPECT_TRUE(fake.rewarded.empty()) << "nothing asks for a rewarded video at start-up";
    M& m = manager();
    m.LoadRewardedVideo();
    ASSERT_EQ(FormatsFake::units(fake.rewarded), std::vector<std::string>{"R-H"});
    EXPECT_EQ(M::rAdStatus, S::Loading);
    m.LoadRewardedVideo();  // a request is out: nothing more
    EXPECT_EQ(fake.rewarded.size(), 1u);

    noFill(fake.rewarded, 0);
    EXPECT_EQ(FormatsFake::units(fake.rewarded), (std::vector<std::string>{"R-H", "R-M"})) << "asked in the same callback";
    EXPECT_TRUE(videoFlags(false, true, false));
    // Index 1 is the medium request; index 0 was the high one that has just failed.
    auto ad = fillRewarded(1);
    EXPECT_EQ(M::rAdStatus, S::Loaded);
    EXPECT_TRUE(m.IsRewardedAdReady());
    EXPECT_TRUE(logged("RewardVideo_Medium_Ecpm ad loaded with response : fake-response"));
    EXPECT_EQ(M::RewardVideoLowECPM.size(), 0u) << "a loaded medium tier no longer listens for the low event";

    m.ShowRewardedVideo(pay());
    EXPECT_TRUE(logged("GG >> Admob:rad:ShowCall_M_Ecpm"));
    EXPECT_TRUE(logged("GG >> Admob:rad:WillDisplay_M_Ecpm"));
    EXPECT_EQ(ad->shows, 1);
    EXPECT_TRUE(m.ForeGroundedAD);
    ad->impression();
    runFrames(1);
    EXPECT_EQ(M::rAdStatus, S::NotLoaded);
    EXPECT_TRUE(logged("GG >> Admob:rad:Displayed_M_Ecpm"));

    ad->reward();
    EXPECT_EQ(paid, 0) << "the reward is paid on the game thread";
    runFrames(1);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(logged("Rewarded Granted"));
    EXPECT_TRUE(logged("GG >> give reward to user after watching rAd_M_Ecpm"));
    // Paying the reward also moves the flags from medium back to high. That move is what makes the
    // second report below harmless: it still belongs to medium, which is no longer current.
    EXPECT_TRUE(videoFlags(true, false, false));
    ad->reward();  // a second report for the same show finds the flags moved on
    ad->closed();
    runFrames(1);
    EXPECT_EQ(paid, 1);
    // The granted line is written before the tier is checked, so two reports give two lines but
    // only one payment.
    EXPECT_EQ(count("Rewarded Granted"), 2);
    EXPECT_EQ(fake.rewarded.size(), 2u) << "nothing is asked for after a reward or a close";
}

TEST_F(RewardedTest, AShowWithNothingReadyKeepsTheCallbackButNeverCallsIt) {
    makeManager();
    initialise();
    M& m = manager();
    m.LoadRewardedVideo();
    // The show call is logged, but with no ad there is nothing to display. The ad that arrives
    // later must not be shown on the strength of this earlier call.
    m.ShowRewardedVideo(pay());  // the request is still out
    EXPECT_TRUE(logged("GG >> Admob:rad:ShowCall_H_Ecpm"));
    EXPECT_FALSE(logged("GG >> Admob:rad:WillDisplay_H_Ecpm"));
    EXPECT_FALSE(m.ForeGroundedAD);
    auto ad = fillRewarded(0);
    EXPECT_EQ(ad->shows, 0);
    runFrames(5);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(fake.rewarded.size(), 1u) << "the show asks for nothing";
}

TEST_F(RewardedTest, ARewardForATierNoLongerCurrentOnlyWritesTheGrantedLine) {
    makeManager();
    initialise();
    M& m = manager();
    m.LoadRewardedVideo();
    auto ad = fillRewarded(0);
    m.ShowRewardedVideo(pay());
    ASSERT_EQ(ad->shows, 1);
    // The reward handler compares its own tier with the flags at the time of the report, not at
    // the time of the show. With low now current, the high ad's reward is not paid and the flags
    // stay as they are.
    M::RewardVideo_High_ECPM = false;  // the flags move while the ad is on screen
    M::RewardVideo_Low_Ecpm = true;
    ad->reward();
    runFrames(1);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(logged("Rewarded Granted"));
    EXPECT_FALSE(logged("GG >> give reward to user after watching rAd_H_Ecpm"));
    EXPECT_FALSE(logged("Admob_rAd_Reward_H_Ecpm"));
    EXPECT_TRUE(videoFlags(false, false, true));
}

TEST_F(RewardedTest, ClosingBeforeTheRewardPaysNothingAndKeepsTheShownTier) {
    // The "two" setting starts the video at medium, so the first request is "R-M" and sits at
    // index 0.
    makeManager(R"("TwoIds_Setting": true)");
    initialise();
    M& m = manager();
    m.LoadRewardedVideo();
    ASSERT_EQ(FormatsFake::units(fake.rewarded), std::vector<std::string>{"R-M"});
    auto ad = fillRewarded(0);
    m.ShowRewardedVideo(pay());
    ad->opened();
    ad->impression();
    ad->clicked();
    ad->closed();
    runFrames(1);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(M::rAdStatus, S::NotLoaded);
    // Only a paid reward returns the flags to high. A close without one leaves medium set, while
    // the impression has already put the status back to NotLoaded.
    EXPECT_TRUE(videoFlags(false, true, false)) << "the next load asks for the shown tier again";
    EXPECT_TRUE(logged("GG >> Admob:rad:Closed_H_Ecpm"));
    EXPECT_FALSE(logged("Admob_rAd_Reward_M_Ecpm"));
}

TEST_F(RewardedTest, AnEmptyCallbackStillShowsTheAdAndPaysNothing) {
    makeManager();
    initialise();
    M& m = manager();
    m.LoadRewardedVideo();
    auto ad = fillRewarded(0);
    m.ShowRewardedVideo(nullptr);
    EXPECT_EQ(ad->shows, 1);
    ad->reward();
    // The reward is queued and handled in this frame, so this is the call to watch for an
    // exception from an empty callback. The log line and the flags must still go through the paid
    // path.
    EXPECT_NO_THROW(runFrames(1));
    EXPECT_TRUE(logged("GG >> give reward to user after watching rAd_H_Ecpm"));
    EXPECT_TRUE(videoFlags(true, false, false));
}

TEST_F(RewardedTest, EveryTierFailingStopsTheVideoButNotTheRewardedInterstitial) {
    makeManager(R"("rewardedInterstitialHighECPMLoaded": true)");
    initialise();
    M& m = manager();
    m.LoadRewardedVideo();
    m.LoadRewardedInterstitial();
    // Each failure creates the next request, so index k exists by the time it is answered: 0 is
    // high, 1 medium and 2 low. The two formats step side by side to show that neither disturbs
    // the other.
    for (std::size_t k = 0; k < 3; ++k) {
        noFill(fake.rewarded, k);
        noFill(fake.rewardedInterstitials, k);
    }
    EXPECT_EQ(FormatsFake::units(fake.rewarded), (std::vector<std::string>{"R-H", "R-M", "R-L"}));
    EXPECT_EQ(FormatsFake::units(fake.rewardedInterstitials), (std::vector<std::string>{"RI-H", "RI-M", "RI-L"}));
    EXPECT_TRUE(m.isRewardedAdFailed);
    EXPECT_TRUE(videoFlags(true, false, false));
    EXPECT_TRUE(interFlags(true, false, false));
    EXPECT_EQ(M::rAdStatus, S::NoInventory);
    // Both formats have their flags back at high, yet only one starts again. The failed mark stops
    // the video at three requests, while the rewarded interstitial sends a fourth, for "RI-H".
    m.LoadRewardedVideo();
    m.LoadRewardedInterstitial();
    EXPECT_EQ(fake.rewarded.size(), 3u) << "the video is never asked for again";
    EXPECT_EQ(FormatsFake::units(fake.rewardedInterstitials).back(), "RI-H") << "the interstitial starts over";
    EXPECT_TRUE(logged("GG >> Admob:riad:NoInventory_L_Ecpm :: No fill."));
}

TEST_F(RewardedTest, GuardsOfTheRewardedLoads) {
    struct Case {
        const char* what;
        const char* fields;
        const char* remote;
        bool init;
        bool video, inter;
    };
    // The guards differ between the two formats: "NoAd" stops the video alone, while the remote
    // setting "0" or a missing initialisation stops both.
    const Case cases[] = {
        {"ads off", R"("AdTypes": "NoAd")", "1", true, false, true},
        {"remote config off", "", "0", true, false, false},
        {"not initialised", "", "1", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh(c.fields);
        if (c.init) initialise();
        // Set after start-up, so only the two loads below run with the changed value.
        Constantss::adsRemoteConfigStatus = c.remote;
        manager().LoadRewardedVideo();
        manager().LoadRewardedInterstitial();
        EXPECT_EQ(fake.rewarded.size(), c.video ? 1u : 0u);
        EXPECT_EQ(fake.rewardedInterstitials.size(), c.inter ? 1u : 0u);
    }
}

TEST_F(RewardedTest, RewardedInterstitialReadinessNeedsAnAdAndItsTiersGate) {
    struct Case {
        const char* fields;
        bool highFilled, lowFilled;
        bool ready;
    };
    // The gate must belong to the tier that holds the ad. In the third row a high ad is filled but
    // only the medium gate is open, so it is not ready. The last row starts at low and opens the
    // low gate, so it is.
    const Case cases[] = {
        {"", true, false, false},  // gates at their default: never ready
        {R"("rewardedInterstitialHighECPMLoaded": true)", true, false, true},
        {R"("rewardedInterstitialMediumECPMLoaded": true)", true, false, false},
        {R"("rewardedInterstitialLowECPMLoaded": true, "OneIds_Setting": true)", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        fresh(c.fields);
        initialise();
        manager().LoadRewardedInterstitial();
        ASSERT_EQ(fake.rewardedInterstitials.size(), 1u);
        // Only the starting tier has been requested, so index 0 is the high ad or the low ad
        // depending on the row.
        if (c.highFilled || c.lowFilled) fillRewardedInterstitial(0);
        EXPECT_EQ(manager().IsRewardedInterstitialAdReady(), c.ready);
    }
}

TEST_F(RewardedTest, TheRewardedInterstitialShowsWithoutAnyGuard) {
    struct Case {
        const char* what;
        bool init;
        const char* fields;
    };
    const Case cases[] = {{"before the initialisation", false, ""}, {"with ads off", true, R"("AdTypes": "NoAd")"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh(c.fields);
        M& m = manager();
        // The load does check the initialisation, unlike the show. The flag is forced on to get an
        // ad and then set to the row's value before the show is tried.
        AdmobAdsManagerTestAccess::setInitialized(m, true);  // to load one
        m.LoadRewardedInterstitial();
        auto ad = fillRewardedInterstitial(0);
        AdmobAdsManagerTestAccess::setInitialized(m, c.init);
        paid = 0;
        m.ShowRewardedInterstitialAd(pay());
        EXPECT_EQ(ad->shows, 1);
        EXPECT_TRUE(logged("GG >> Admob:riad:WillDisplay_H_Ecpm"));
        ad->reward();
        runFrames(1);
        EXPECT_EQ(paid, 1);
        EXPECT_TRUE(logged("RewardInterstitial_High_ECPM Granted"));
        EXPECT_TRUE(logged("GG >> give reward to user after watching riAd_H_Ecpm"));
        // Called in the same state as a contrast: the video stops before it writes even its
        // show-call line, once for the missing initialisation and once for "NoAd".
        m.ShowRewardedVideo(pay());  // the video has its guards
        EXPECT_FALSE(logged("GG >> Admob:rad:ShowCall_H_Ecpm"));
    }
}

TEST_F(RewardedTest, ShowBothPrefersTheVideoAndFallsBackOnlyThroughTheGates) {
    struct Case {
        const char* fields;
        bool video, inter;
        const char* line;
        int videoShows, interShows;
    };
    // The first row has both ads and must show the video only. The second and third differ just in
    // the high gate: the same loaded interstitial is passed over when it is closed and shown when
    // it is open.
    const Case cases[] = {
        {"", true, true, "If ShowVideo Ad", 1, 0},
        {"", false, true, "else ShowVideo Ad", 0, 0},  // the gates are false
        {R"("rewardedInterstitialHighECPMLoaded": true)", false, true, "Else If ShowVideo Ad", 0, 1},
        {"", false, false, "else ShowVideo Ad", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        fresh(c.fields);
        initialise();
        M& m = manager();
        m.LoadRewardedVideo();
        m.LoadRewardedInterstitial();
        // Both stay null when the row leaves the ad unfilled, which is why the counts below fall
        // back to 0.
        std::shared_ptr<adstest::FakeRewarded> v;
        std::shared_ptr<adstest::FakeRewardedInterstitial> i;
        if (c.video) v = fillRewarded(0);
        if (c.inter) i = fillRewardedInterstitial(0);
        // Called for its side effect: it uses up the lines written so far, so the next call
        // returns only what the show wrote.
        newLines();
        m.ShowBothRewardedVideoAd(pay());
        auto lines = newLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.line) << "the line comes after the show";
        EXPECT_EQ(v ? v->shows : 0, c.videoShows);
        EXPECT_EQ(i ? i->shows : 0, c.interShows);
    }
}

}  // namespace
