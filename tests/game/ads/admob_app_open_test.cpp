// App-open ads of the ad manager against a hand-driven ads SDK: the split of a
// load completion between the SDK's thread and the next frame, the 4-hour rule on
// the device clock, the waterfall, the gates, and the show and its events.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/scene/object.h"
#include "game/ads/ad_formats_support.h"
#include "game/ads/admob_ads_manager.h"

namespace {

using adstest::FormatsFake;
using adstest::FormatsTest;
using M = AdmobAdsManager;
using S = AdLoadingStatus;

// Compares all three tier flags at once, so it also fails when two tiers are marked current. The
// flags are statics of the manager class, not members of one object.
bool flags(bool h, bool m, bool l) { return M::appOpen_High == h && M::appOpen_Medium == m && M::appOpen_Low == l; }

constexpr double kHour = 3600.0;

class AppOpenTest : public FormatsTest {
protected:
    bool coverShown() { return find("Cover")->activeSelf(); }
};

TEST_F(AppOpenTest, ACompletionOnTheSdksThreadKeepsTheAdAtOnceAndMovesTheFlagsNextFrame) {
    makeManager();
    initialise();
    ASSERT_EQ(FormatsFake::units(fake.appOpens), std::vector<std::string>{"AO-H"});
    EXPECT_EQ(fake.order.front(), "app-open AO-H") << "the app-open ad is the first request";
    M& m = manager();
    auto ad = std::make_shared<adstest::FakeAppOpen>();
    // Read before the completion runs, so the ad's arrival stamp cannot be earlier than this
    // value. The age computed further down is therefore never less than the ad's real age.
    const double before = engine().deviceClock();
    std::thread sdk([&] { fake.appOpens[0].done(ad, std::nullopt); });
    // Joining here means the completion has finished on the other thread before the checks, and no
    // frame has run in between. The checks that follow thus see only what the completion did by
    // itself.
    sdk.join();
    // Kept, stamped and wired before any frame ran...
    EXPECT_EQ(m.appOpenAdHigh, ad);
    EXPECT_TRUE(m.IsAppOpenAdAvailable());
    EXPECT_TRUE(ad->Events().OnAdFullScreenContentClosed);
    // ...while flags and status wait for the game thread.
    EXPECT_FALSE(m.appopenHighECPMLoaded);
    EXPECT_EQ(M::aoAdStatus, S::NotLoaded);
    EXPECT_FALSE(logged("GG >> Admob:aoad:Loaded_H_Ecpm"));
    runFrames(1);
    EXPECT_TRUE(m.appopenHighECPMLoaded);
    EXPECT_EQ(M::aoAdStatus, S::Loaded);
    EXPECT_TRUE(logged("GG >> Admob:aoad:Loaded_H_Ecpm"));
    EXPECT_EQ(M::appOpenMediumECPM.size(), 0u);

    // The ad is usable for requests until 4 hours after it arrived, on the device clock.
    const double age = engine().deviceClock() - before;
    // Lands one second short of 4 hours after `before`: with an age of 0.5 s the clock moves 14400
    // - 0.5 - 1 = 14398.5 s. The ad still counts as available, so the request is refused. The 2
    // seconds added later put it past the limit and a second request goes out.
    engine().advanceDeviceClock(4 * kHour - age - 1);
    m.LoadAppOpenAd();
    EXPECT_EQ(count("Returning from loading app open ad"), 1);
    EXPECT_EQ(fake.appOpens.size(), 1u);
    engine().advanceDeviceClock(2);
    EXPECT_FALSE(m.IsAppOpenAdAvailable());
    m.LoadAppOpenAd();
    EXPECT_EQ(FormatsFake::units(fake.appOpens), (std::vector<std::string>{"AO-H", "AO-H"}));
    // A ready ad is shown whatever its age.
    m.ShowAppOpenAd();
    EXPECT_EQ(ad->shows, 1);
}

TEST_F(AppOpenTest, NoInventoryWalksDownTheTiersFromTheStartingTierThenWaits) {
    struct Case {
        const char* fields;
        std::vector<std::string> units;
        bool h, m, l;
    };
    const std::vector<Case> cases = {
        {"", {"AO-H", "AO-M", "AO-L"}, true, false, false},
        {R"("TwoIds_AppOpen_Setting": true)", {"AO-M", "AO-L"}, false, true, false},
        {R"("OneIds_AppOpen_Setting": true)", {"AO-L"}, false, false, true},
        {R"("OneIds_AppOpen_Setting": true, "TwoIds_AppOpen_Setting": true)", {"AO-L"}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        fresh(c.fields);
        initialise();
        // The size is read again in each round because a refused request can add the next tier's
        // request. Starting at the high tier, answering AO-H adds AO-M, answering that adds AO-L,
        // and the loop ends since AO-L adds nothing.
        for (std::size_t k = 0; k < fake.appOpens.size(); ++k) {
            // The completion is copied out of the vector, because the next tier's request is
            // pushed to the same vector and may move its elements.
            auto done = fake.appOpens[k].done;
            std::thread sdk([done] { done(nullptr, sc::LoadAdError{3, "No fill."}); });
            sdk.join();
            runFrames(1);
        }
        EXPECT_EQ(FormatsFake::units(fake.appOpens), c.units);
        EXPECT_TRUE(flags(c.h, c.m, c.l)) << "back at the starting tier";
        EXPECT_EQ(M::aoAdStatus, S::NoInventory);
        runFrames(3);
        EXPECT_EQ(fake.appOpens.size(), c.units.size()) << "no request after the low tier";
    }
    EXPECT_TRUE(logged("Failed to load the appOpen_Low. (reason: No fill.)"));
    EXPECT_TRUE(logged("GG >> Admob:aoad:NoInventory_L_Ecpm :: No fill."));
}

TEST_F(AppOpenTest, GatesOfTheRequestAndTheShow) {
    struct Case {
        const char* what;
        bool init;
        int reachability;
        int key;  // "canShowAppOpen"
        bool requestLine, showLine;
    };
    // The three gates differ in what they log. Before initialisation only the request writes its
    // line, offline neither does, and with the key at 0 both do.
    const Case cases[] = {
        {"not initialised", false, 2, 1, true, false},
        {"offline", true, 0, 1, false, false},
        {"key closed", true, 2, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        if (c.init) initialise();
        // Taken after the initialisation, which sends an app-open request of its own. The later
        // comparison then counts only what the two calls below add.
        const std::size_t before = fake.appOpens.size();
        prefs().setInt("canShowAppOpen", c.key);
        engine().setInternetReachability(c.reachability);
        M& m = manager();
        m.appopenHighECPMLoaded = true;  // as if one were ready
        m.LoadAppOpenAd();
        m.ShowAppOpenAd();
        EXPECT_EQ(logged("Returning from loading app open ad"), c.requestLine);
        EXPECT_EQ(logged("GG >> Admob: App Open Fail"), c.showLine);
        EXPECT_EQ(fake.appOpens.size(), before);
        EXPECT_FALSE(logged("GG >> Admob:aoad:ShowCall_H_Ecpm"));
    }
}

TEST_F(AppOpenTest, ShowAndEventsOfTheMediumTier) {
    makeManager(R"("TwoIds_AppOpen_Setting": true)");
    initialise();
    M& m = manager();
    auto ad = fillAppOpen(0);
    ASSERT_TRUE(m.appopenMediumECPMLoaded);
    m.showLoading();
    EXPECT_TRUE(coverShown());
    m.ShowAppOpenAd();
    EXPECT_EQ(ad->shows, 1);
    for (const char* l : {"GG >> Showing loading Screen for App Open AD", "GG >> Admob:aoad:ShowCall_M_Ecpm",
                          "GG >> Admob:aoad:WillDisplay_M_Ecpm"})
        EXPECT_TRUE(logged(l)) << l;
    // The four events are raised together and one frame runs before the checks, so work that a
    // handler leaves for the game thread is done by then.
    ad->opened();
    ad->impression();
    ad->paid(9000);
    ad->clicked();
    runFrames(1);
    EXPECT_TRUE(AdmobAdsManagerTestAccess::showingAppOpen(m));
    for (const char* l : {"Displayed Mapp open ad", "GG >> Admob:aoad:Displayed_M_Ecpm",
                          "MApp open ad recorded an impression.", "MApp open ad paid 9000 USD.", "MApp open ad was clicked."})
        EXPECT_TRUE(logged(l)) << l;
    m.ShowAppOpenAd();  // one is on screen
    EXPECT_TRUE(logged("GG >> Admob: App Open Fail"));
    EXPECT_EQ(ad->shows, 1);

    ad->closed();
    runFrames(1);
    EXPECT_FALSE(AdmobAdsManagerTestAccess::showingAppOpen(m));
    EXPECT_EQ(m.appOpenAdMedium, nullptr);
    EXPECT_FALSE(m.appopenMediumECPMLoaded);
    EXPECT_EQ(M::aoAdStatus, S::NotLoaded);
    // The two-id setting starts the waterfall at the medium tier, so closing the ad leaves medium
    // current and not high.
    EXPECT_TRUE(flags(false, true, false));
    EXPECT_FALSE(coverShown());
    EXPECT_TRUE(logged("Closed Mapp open ad"));
    EXPECT_TRUE(logged("GG >> Admob:aoad:Closed_M_Ecpm"));
    EXPECT_TRUE(logged("GG >> Showing Small Banner After App Open Ad")) << "outside the launch scene";
}

TEST_F(AppOpenTest, AFailureForATierNoLongerCurrentDropsTheAdAndLiftsTheCover) {
    makeManager();
    initialise();
    M& m = manager();
    auto ad = fillAppOpen(0);
    m.showLoading();
    // The ad on hand belongs to the high tier, but low is made current before the failure arrives.
    // The ad is still dropped and the status reset, while the tier-specific log line and the flags
    // are left alone.
    M::appOpen_High = false;
    M::appOpen_Low = true;
    ad->failedToShow("Gone.");
    runFrames(1);
    EXPECT_EQ(m.appOpenAdHigh, nullptr);
    EXPECT_EQ(M::aoAdStatus, S::NotLoaded);
    EXPECT_TRUE(m.appopenHighECPMLoaded) << "the tier's loaded flag stays";
    EXPECT_TRUE(flags(false, false, true));
    EXPECT_FALSE(coverShown()) << "nothing is on screen, whichever tier failed";
    EXPECT_FALSE(logged("GG >> Admob:aoad:FailedToShow_H_Ecpm"));
    EXPECT_TRUE(logged("HApp open ad failed to open full screen content with error : Gone."));
    // A tier marked loaded without an ad shows nothing: the cover goes and a request is made.
    M::appOpen_High = true;
    M::appOpen_Low = false;
    m.ShowAppOpenAd();
    EXPECT_FALSE(coverShown());
    EXPECT_EQ(FormatsFake::units(fake.appOpens), (std::vector<std::string>{"AO-H", "AO-H"}));
}

TEST_F(AppOpenTest, ACompletionAfterTheManagerIsGoneTouchesNothing) {
    makeManager();
    initialise();
    // This copy of the completion outlives the manager, as one held by a real SDK may. It has to
    // cope with an owner that no longer exists.
    auto done = fake.appOpens[0].done;
    engine().world().destroyAll();  // the manager goes, persistent or not
    runFrames(1);
    auto ad = std::make_shared<adstest::FakeAppOpen>();
    std::thread sdk([&] { done(ad, std::nullopt); });
    sdk.join();
    // Two frames give anything the late completion queued for the game thread its chance to run.
    EXPECT_NO_THROW(runFrames(2));
    EXPECT_FALSE(ad->Events().OnAdFullScreenContentClosed) << "no handlers were attached";
}

}  // namespace
