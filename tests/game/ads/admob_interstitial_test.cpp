// The ad manager's interstitials against a hand-driven ads SDK: the three-tier
// waterfall, the show-time events of each tier, the show call and its reload,
// the video interstitials it never fills, and reports raised from many SDK
// threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/widgets.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/ads_test_support.h"
#include "game/ads/constantss.h"

namespace {

using adstest::ManagerTest;
using M = AdmobAdsManager;

bool tiersAre(bool h, bool m, bool l) {
    return M::Interstitial_High == h && M::Interstitial_Medium == m && M::Interstitial_Low == l;
}

class InterstitialTest : public ManagerTest {};

// ---------------------------------------------------------------- waterfall

TEST_F(InterstitialTest, EachFailureRequestsTheNextTierWithinTheSameCallback) {
    M& m = makeManager();
    initialise();
    ASSERT_EQ(requestedUnits(), std::vector<std::string>{"H"});
    EXPECT_EQ(M::mediumECPM.size(), 1u);

    std::uint64_t frame = engine().frameCount() + 1;
    noFill(0);
    ASSERT_EQ(requestedUnits(), (std::vector<std::string>{"H", "M"}));
    EXPECT_EQ(fake.interstitials[1].frame, frame) << "the medium request waited for another frame";
    EXPECT_TRUE(tiersAre(false, true, false));
    EXPECT_EQ(M::iAdStatus, AdLoadingStatus::Loading);

    frame = engine().frameCount() + 1;
    noFill(1);
    ASSERT_EQ(requestedUnits(), (std::vector<std::string>{"H", "M", "L"}));
    EXPECT_EQ(fake.interstitials[2].frame, frame);
    EXPECT_TRUE(tiersAre(false, false, true));

    noFill(2);
    EXPECT_TRUE(tiersAre(true, false, false));
    EXPECT_TRUE(m.isInterstitialADFailed);
    EXPECT_EQ(M::iAdStatus, AdLoadingStatus::NoInventory);
    m.LoadInterstitial();
    m.RequestLowInterstitial();
    runFrames(3);
    EXPECT_EQ(fake.interstitials.size(), 3u) << "a failed format asks for nothing more";
}

TEST_F(InterstitialTest, NextTierIsRequestedByTheFailureItselfWhenTheEventIsEmpty) {
    M& m = makeManager();
    initialise();
    M::mediumECPM.clear();  // nobody listens: the failure's own call asks for the medium tier
    noFill(0);
    EXPECT_EQ(requestedUnits(), (std::vector<std::string>{"H", "M"}));
    (void)m;
}

TEST_F(InterstitialTest, ResultForATierWhoseFlagMovedChangesNoFlagOrStatus) {
    M& m = makeManager();
    initialise();
    // The flags move to medium while the high request is out.
    M::Interstitial_High = false;
    M::Interstitial_Medium = true;
    auto ad = fill(0);
    EXPECT_EQ(m.interstitial, ad) << "the ad is stored all the same";
    EXPECT_EQ(M::iAdStatus, AdLoadingStatus::Loading);
    EXPECT_TRUE(tiersAre(false, true, false));
    EXPECT_FALSE(tap->has("GG >> Admob:iad:Loaded_H_Ecpm"));
    EXPECT_TRUE(tap->has("Interstitial_High ad loaded with response : fake-response"));
    EXPECT_TRUE(ad->Events().OnAdImpressionRecorded) << "its show-time handlers are attached";
    EXPECT_EQ(M::mediumECPM.size(), 1u) << "nothing unsubscribed";

    // A failure for a moved tier writes its failure line only, then loads again.
    m.interstitial.reset();
    M::iAdStatus = AdLoadingStatus::NotLoaded;
    fake.interstitials[0].done(nullptr, sc::LoadAdError{3, "late"});
    runFrames(1);
    EXPECT_TRUE(tap->has("Interstitial_High ad failed to load an ad with error : late"));
    EXPECT_FALSE(tap->has("GG >> Admob:iad:NoInventory_H_Ecpm :: late"));
    EXPECT_TRUE(tiersAre(false, true, false));
    EXPECT_EQ(requestedUnits(), (std::vector<std::string>{"H", "M"})) << "the failure calls the load again";
}

// ---------------------------------------------------------------- show-time events

TEST_F(InterstitialTest, ShowTimeEventsOfEachTier) {
    M& m = makeManager();
    initialise();
    auto h = fill(0);
    h->Events().OnAdImpressionRecorded();
    h->Events().OnAdFullScreenContentOpened();
    h->Events().OnAdClicked();
    EXPECT_TRUE(M::iAdStatus == AdLoadingStatus::Loaded) << "events wait for the game thread";
    runFrames(1);
    EXPECT_EQ(M::iAdStatus, AdLoadingStatus::NotLoaded);
    EXPECT_TRUE(Constantss::isAdPlaying);
    EXPECT_TRUE(tap->has("GG >> Admob:iad:Displayed_H_Ecpm"));
    EXPECT_TRUE(tap->has("H_Interstitial ad full screen content opened."));
    EXPECT_TRUE(tap->has("H_Interstitial ad was clicked."));
    EXPECT_EQ(M::mediumECPM.size(), 0u);

    h->Events().OnAdFullScreenContentClosed();
    runFrames(1);
    EXPECT_TRUE(h->destroyed);
    EXPECT_FALSE(Constantss::isAdPlaying);
    EXPECT_TRUE(tap->has("GG >> Admob:iad:Closed_H_Ecpm"));
    EXPECT_EQ(requestedUnits(), (std::vector<std::string>{"H", "H"})) << "the close asks again at once";
    (void)m;
}

TEST_F(InterstitialTest, HighCloseAfterTheFlagMovedDoesNotReload) {
    M& m = makeManager();
    initialise();
    auto h = fill(0);
    M::Interstitial_High = false;
    M::Interstitial_Low = true;
    h->Events().OnAdImpressionRecorded();
    h->Events().OnAdFullScreenContentClosed();
    runFrames(1);
    EXPECT_FALSE(tap->has("GG >> Admob:iad:Displayed_H_Ecpm")) << "high impressions log only at the high tier";
    EXPECT_TRUE(tap->has("Admob_iAd_Closed_H_Ecpm"));
    EXPECT_FALSE(tap->has("GG >> Admob:iad:Closed_H_Ecpm"));
    EXPECT_FALSE(h->destroyed);
    EXPECT_EQ(fake.interstitials.size(), 1u);
    EXPECT_EQ(M::iAdStatus, AdLoadingStatus::NotLoaded);
    (void)m;
}

TEST_F(InterstitialTest, LowImpressionLogsWhateverTheFlags) {
    M& m = makeManager(R"("OneIds_Interstitial_Setting": true)");
    initialise();
    auto l = fill(0);
    ASSERT_EQ(m.interstitial3, l);
    M::Interstitial_Low = false;
    M::Interstitial_High = true;
    l->Events().OnAdImpressionRecorded();
    l->Events().OnAdFullScreenContentClosed();
    runFrames(1);
    EXPECT_TRUE(tap->has("GG >> Admob:iad:Displayed_L_Ecpm"));
    EXPECT_FALSE(tap->has("GG >> Admob:iad:Closed_L_Ecpm"));
    EXPECT_FALSE(l->destroyed);
    EXPECT_EQ(requestedUnits(), (std::vector<std::string>{"L", "H"})) << "a low close loads again, flag or not";
}

// ---------------------------------------------------------------- shows

TEST_F(InterstitialTest, ShowCallGuardsAndReload) {
    M& m = makeManager();
    m.ShowInterstitial();  // before initialisation: nothing at all
    runSeconds(0.2);
    EXPECT_FALSE(tap->has("GG >> Admob:iad:ShowCall_H_Ecpm"));
    initialise();
    m.ShowInterstitial();  // nothing loaded yet (the request is out)
    EXPECT_TRUE(tap->has("GG >> Admob:iad:ShowCall_H_Ecpm"));
    EXPECT_FALSE(m.ForeGroundedAD);
    auto ad = fill(0);
    ad->canShow = false;  // the SDK says it cannot be shown any more
    m.ShowInterstitial();
    EXPECT_EQ(ad->shows, 0);
    EXPECT_FALSE(tap->has("GG >> Admob:iad:WillDisplay"));
    // The 0.05 s reload: the slot is not ready, so a new request goes out.
    runSeconds(0.1);
    EXPECT_EQ(requestedUnits(), (std::vector<std::string>{"H", "H"}));
}

TEST_F(InterstitialTest, LoadVideoBoundToAButtonIsLoggedAndTheGameGoesOn) {
    loadSceneText(R"({"name": "AdsTest", "objects": [
        { "name": "Ads", "components": [ { "type": "AdmobAdsManager" } ] },
        { "name": "Button", "components": [ { "type": "Button", "events": { "onClick": [
            { "target": "/Ads", "type": "AdmobAdsManager", "handler": "LoadVideo" } ] } } ] } ] })");
    runFrames(1);
    find("Button")->getComponent<sc::Button>()->click();
    bool logged = false;
    for (auto& l : tap->lines())
        logged = logged || (l.level == sc::LogLevel::Error && l.text.find("video interstitials are not supported") != std::string::npos);
    EXPECT_TRUE(logged);
    std::uint64_t before = engine().frameCount();
    runFrames(2);
    EXPECT_EQ(engine().frameCount(), before + 2);
    EXPECT_THROW(manager().LoadVideo(), NotImplementedError);
}

// A show that put nothing on screen: the app never left, so no return clears
// ForeGroundedAD; the failure itself does, with its tier's line.
TEST_F(InterstitialTest, AShowThatFailsClearsForeGroundedADWithItsTiersLine) {
    struct Case {
        const char* fields;
        const char* line;
    };
    const Case cases[] = {{"", "GG >> Admob:iad:FailedToShow_H_Ecpm :: no window"},
                          {R"("TwoIds_Interstitial_Setting": true)", "GG >> Admob:iad:FailedToShow_M_Ecpm :: no window"},
                          {R"("OneIds_Interstitial_Setting": true)", "GG >> Admob:iad:FailedToShow_L_Ecpm :: no window"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TearDown();
        SetUp();
        M& m = makeManager(c.fields);
        initialise();
        auto ad = fill(0);
        m.ShowInterstitial();
        ASSERT_EQ(ad->shows, 1);
        ASSERT_TRUE(m.ForeGroundedAD);
        ad->Events().OnAdFullScreenContentFailed(sc::AdError{1, "no window"});
        EXPECT_TRUE(m.ForeGroundedAD) << "the report waits for the game thread";
        runFrames(1);
        EXPECT_FALSE(m.ForeGroundedAD);
        EXPECT_EQ(tap->count(c.line), 1);
    }
}

// ---------------------------------------------------------------- reports from many threads

// Eight SDK threads raise load results and ad events while the game thread runs
// frames: every report is handled exactly once, on the game thread, and the
// reports of each thread in the order that thread raised them.
constexpr int kThreads = 8;
constexpr int kReportsPerThread = 2000;
const std::string kFailurePrefix = "Interstitial_High ad failed to load an ad with error : ";
const std::string kClickLine = "H_Interstitial ad was clicked.";

TEST_F(ManagerTest, ReportsFromManyThreadsAreHandledOnceInOrderOnTheGameThread) {
    makeManager();
    initialise();
    auto ad = fill(0);  // a loaded high-tier ad whose click events the threads raise too
    ASSERT_EQ(fake.interstitials.size(), 1u);
    const auto loadResult = fake.interstitials[0].done;
    const auto click = ad->Events().OnAdClicked;
    ASSERT_TRUE(loadResult && click);

    const std::thread::id gameThread = std::this_thread::get_id();
    std::atomic<bool> go{false};
    std::atomic<int> finished{0};
    std::vector<std::thread> sdkThreads;
    for (int t = 0; t < kThreads; ++t) {
        sdkThreads.emplace_back([&, t, loadResult, click] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kReportsPerThread; ++i) {
                loadResult(nullptr, sc::LoadAdError{3, "t" + std::to_string(t) + "#" + std::to_string(i)});
                if (i % 2 == 0) click();
            }
            ++finished;
        });
    }
    go = true;
    const int total = kThreads * kReportsPerThread;
    auto handled = [&] {
        int n = 0;
        for (const auto& l : tap->lines())
            if (l.text.rfind(kFailurePrefix, 0) == 0) ++n;
        return n;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    long frames = 0;
    while ((finished.load() < kThreads || handled() < total) && std::chrono::steady_clock::now() < deadline) {
        engine().tick(1.0 / 60);
        ++frames;
    }
    for (auto& th : sdkThreads) th.join();
    runFrames(2);

    std::map<int, std::vector<int>> seen;
    int clicks = 0;
    for (const auto& l : tap->lines()) {
        if (l.text == kClickLine) {
            ++clicks;
            EXPECT_EQ(l.thread, gameThread);
        }
        if (l.text.rfind(kFailurePrefix, 0) != 0) continue;
        EXPECT_EQ(l.thread, gameThread) << l.text;
        std::string tag = l.text.substr(kFailurePrefix.size());
        auto hash = tag.find('#');
        ASSERT_NE(hash, std::string::npos) << tag;
        seen[std::stoi(tag.substr(1, hash - 1))].push_back(std::stoi(tag.substr(hash + 1)));
    }
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads));
    for (auto& [t, order] : seen) {
        ASSERT_EQ(order.size(), static_cast<std::size_t>(kReportsPerThread)) << "thread " << t;
        for (int i = 0; i < kReportsPerThread; ++i) {
            if (order[static_cast<std::size_t>(i)] != i) {
                ADD_FAILURE() << "thread " << t << ": report " << order[static_cast<std::size_t>(i)] << " handled at place " << i;
                break;
            }
        }
    }
    EXPECT_EQ(clicks, kThreads * kReportsPerThread / 2);
    EXPECT_GT(frames, 1) << "the game thread ran frames while the reports came in";
    // The first failure moved the waterfall once; the later ones found the high flag cleared.
    EXPECT_EQ(tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t0#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t1#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t2#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t3#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t4#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t5#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t6#0") +
                  tap->count("GG >> Admob:iad:NoInventory_H_Ecpm :: t7#0"),
              1);
    EXPECT_EQ(fake.interstitials.size(), 2u) << "one medium request, however many high failures";
}

}  // namespace
