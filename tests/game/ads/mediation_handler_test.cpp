// The facade's concrete helpers and the state before any ad is asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/admob_ads_manager.h"
#include "game/ads/ads_test_support.h"

namespace {

// Answers the rewarded readiness queries as told and records the facade calls.
class FacadeSpy : public AdmobAdsManager {
public:
    // Set by the test before each call, so a single spy can play all four readiness combinations.
    bool riReady = false, rReady = false;
    std::vector<std::string> calls;
    bool IsRewardedInterstitialAdReady() override { return riReady; }
    bool IsRewardedAdReady() override { return rReady; }
    // The delegate is noted as present or absent but never run. If a test sees its callback fire,
    // the helper under test must have called it.
    void ShowRewardedInterstitialAd(RewardUserDelegate cb) override { calls.push_back(cb ? "ShowRI(cb)" : "ShowRI"); }
    void ShowRewardedVideo(RewardUserDelegate cb) override { calls.push_back(cb ? "ShowRV(cb)" : "ShowRV"); }
    void LoadRewardedInterstitial() override { calls.push_back("LoadRI"); }
    void LoadRewardedVideo() override { calls.push_back("LoadRV"); }
    void ShowSmallBanner(AdPosition p) override { calls.push_back("ShowSmallBanner " + std::to_string(int(p))); }
    void ShowSmallAdaptiveBanner(AdPosition p) override {
        calls.push_back("ShowSmallAdaptiveBanner " + std::to_string(int(p)));
    }
    void ShowMediumBanner(AdPosition p) override { calls.push_back("ShowMediumBanner " + std::to_string(int(p))); }
    void HideSmallBannerEvent() override { calls.push_back("HideSmallBannerEvent"); }
    void HideSmallAdaptiveBannerEvent() override { calls.push_back("HideSmallAdaptiveBannerEvent"); }
    void HideMediumBannerEvent() override { calls.push_back("HideMediumBannerEvent"); }
};

class FacadeTest : public adstest::ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        auto& r = sc::TypeRegistry::instance();
        // The scene loader creates components by type name, so the spy has to be registered before
        // makeManager names it. The base link lets manager(), which asks for an AdmobAdsManager,
        // find the spy.
        r.add<FacadeSpy>("FacadeSpy").base(r.get<AdmobAdsManager>());
    }
    // The cast holds only when the scene was made with type "FacadeSpy". A test that uses the
    // default type must not call this.
    FacadeSpy& spy() { return static_cast<FacadeSpy&>(manager()); }
};

TEST_F(FacadeTest, ShowRewardedVideoAdPrefersTheRewardedInterstitial) {
    struct Case {
        bool ri, r;
        std::vector<std::string> want;
    };
    // The lists are compared in order. When only the rewarded ad is ready it is shown first and
    // the rewarded interstitial is requested afterwards; when neither is ready nothing is shown
    // and both are requested, the interstitial first.
    const Case cases[] = {
        {true, true, {"ShowRI(cb)"}},
        {true, false, {"ShowRI(cb)"}},
        {false, true, {"ShowRV(cb)", "LoadRI"}},
        {false, false, {"LoadRI", "LoadRV"}},
    };
    makeManager("", "FacadeSpy");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("ri ") + (c.ri ? "ready" : "not ready") + ", r " + (c.r ? "ready" : "not ready"));
        FacadeSpy& s = spy();
        // The cases share one spy, so calls left from the previous case, or from the scene's first
        // frame, would spoil the comparison.
        s.calls.clear();
        s.riReady = c.ri;
        s.rReady = c.r;
        bool called = false;
        s.showRewardedVideoAd([&] { called = true; });
        EXPECT_EQ(s.calls, c.want);
        EXPECT_FALSE(called) << "the helper never pays by itself";
    }
}

TEST_F(FacadeTest, ConcreteHelpersForwardWithTheirArgument) {
    makeManager("", "FacadeSpy");
    FacadeSpy& s = spy();
    // Drops whatever the manager called on itself during its first frame, so that only the six
    // helpers below are recorded.
    s.calls.clear();
    s.ShowSbanner(AdPosition::TopLeft);
    s.showSAdaptiveBanner(AdPosition::Top);
    s.ShowMbanner(AdPosition::BottomRight);
    s.hideSmallBanner();
    s.HideSmallAdaptiveBanner();
    s.hideMediumBanner();
    // The numbers are the integer values of AdPosition: TopLeft is 2, Top is 0 and BottomRight is
    // 5. Using a different position for each show helper reveals one that passes on a fixed
    // position or calls the wrong banner.
    std::vector<std::string> want = {"ShowSmallBanner 2", "ShowSmallAdaptiveBanner 0", "ShowMediumBanner 5",
                                     "HideSmallBannerEvent", "HideSmallAdaptiveBannerEvent", "HideMediumBannerEvent"};
    EXPECT_EQ(s.calls, want);
}

TEST_F(FacadeTest, BeforeAnyRequestNothingIsReadyAndEveryStatusIsNotLoaded) {
    // initialise() is not called, so the SDK has not reported ready and no ad has been delivered.
    AdmobAdsManager& m = makeManager();
    // The queries go through the base class, the way a caller that knows only the facade would
    // make them.
    MediationHandler& h = m;
    EXPECT_FALSE(h.IsRewardedAdReady());
    EXPECT_FALSE(h.IsRewardedInterstitialAdReady());
    EXPECT_FALSE(h.IsMediumBannerReady());
    EXPECT_FALSE(h.IsSmallBannerReady());
    EXPECT_FALSE(h.IsSmallAdaptiveBannerReady());
    EXPECT_FALSE(h.IsSmallSmartBannerReady());
    EXPECT_FALSE(h.IsVideoAdReady());
    EXPECT_FALSE(h.IsInterstitialAdReady());
    // The statuses are static members, not part of m. A value left behind by an earlier test in
    // the same process would show up here unless something had reset it.
    for (AdLoadingStatus s : {MediationHandler::iAdStatus, MediationHandler::smallBannerStatus,
                              MediationHandler::smallAdaptiveBannerStatus, MediationHandler::smallSmartBannerStatus,
                              MediationHandler::mediumBannerStatus, MediationHandler::vAdStatus,
                              MediationHandler::rAdStatus, MediationHandler::riAdStatus, MediationHandler::aoAdStatus})
        EXPECT_EQ(s, AdLoadingStatus::NotLoaded);
}

}  // namespace
