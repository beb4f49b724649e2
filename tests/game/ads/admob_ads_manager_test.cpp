// The ad manager's core against a hand-driven ads SDK: creation, initialisation,
// the level hooks, the return from the background, consent and sessions. Its
// interstitials are in admob_interstitial_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/scene/object.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/ads_test_support.h"
#include "game/ads/constantss.h"
#include "game/game.h"

namespace {

using adstest::ManagerTest;
using M = AdmobAdsManager;

bool tiersAre(bool h, bool m, bool l) {
    return M::Interstitial_High == h && M::Interstitial_Medium == m && M::Interstitial_Low == l;
}

// Records which facade loads and resume steps the manager calls, and still
// runs them.
class SpyManager : public AdmobAdsManager {
public:
    std::vector<std::string> calls;
    void LoadAppOpenAd() override { calls.push_back("LoadAppOpenAd"); }
    void LoadSmallAdaptiveBanner() override { calls.push_back("LoadSmallAdaptiveBanner"); }
    void LoadMediumBanner() override { calls.push_back("LoadMediumBanner"); }
    void LoadSmallBanner() override { calls.push_back("LoadSmallBanner"); }
    void LoadRewardedVideo() override { calls.push_back("LoadRewardedVideo"); }
    void LoadRewardedInterstitial() override { calls.push_back("LoadRewardedInterstitial"); }
    void LoadInterstitial() override {
        calls.push_back("LoadInterstitial");
        AdmobAdsManager::LoadInterstitial();
    }
    void HideSmallAdaptiveBannerEvent() override { calls.push_back("HideSmallAdaptiveBannerEvent"); }
    void showLoading() override { calls.push_back("showLoading"); }
    void ShowAppOpenAd() override { calls.push_back("ShowAppOpenAd"); }
};

class AdsManagerTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        auto& r = sc::TypeRegistry::instance();
        r.add<SpyManager>("SpyAdmobAdsManager").base(r.get<AdmobAdsManager>());
    }
    SpyManager& spy() { return static_cast<SpyManager&>(manager()); }
    // A new session: managers made persistent by an earlier case would survive a scene load.
    void fresh() {
        TearDown();
        SetUp();
    }
};

// ---------------------------------------------------------------- creation

TEST_F(AdsManagerTest, CreationPicksTheIdSetAndKeepsConfiguredVideoIds) {
    struct Case {
        bool testAds;
        const char* wantInterstitialHigh;
        const char* wantApp;
    };
    const Case cases[] = {
        {true, "ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544~3347511713"},
        {false, "H", "prod-app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testAds ? "test ads" : "production ads");
        fresh();
        std::string fields = std::string(R"("AndroidAdmob_ID.ADMOB_APP_ID": "prod-app",)") +
                             R"( "TestAdmob_ID.ADMOB_VIDEO_AD_ID_LOW_ECPM": "own-video",)" +
                             R"( "TestAdmob_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM": "stale")";
        M& m = makeManager(fields + (c.testAds ? R"(, "enableTestAds": true)" : ""));
        EXPECT_EQ(M::instance.get(), &m);
        EXPECT_EQ(m.ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM, c.wantInterstitialHigh);
        EXPECT_EQ(m.ADMOB_ID.ADMOB_APP_ID, c.wantApp);
        if (c.testAds) {
            EXPECT_EQ(m.ADMOB_ID, m.TestAdmob_ID);
            EXPECT_EQ(m.TestAdmob_ID.ADMOB_VIDEO_AD_ID_LOW_ECPM, "own-video") << "video ids keep their configuration";
            EXPECT_EQ(m.TestAdmob_ID.ADMOB_VIDEO_AD_ID_HIGH_ECPM, "");
            EXPECT_EQ(m.TestAdmob_ID.ADMOB_APPOPEN_AD_ID_LOW_ECPM, "ca-app-pub-3940256099942544/3419835294");
        } else {
            EXPECT_EQ(m.ADMOB_ID, m.AndroidAdmob_ID);
            EXPECT_EQ(m.TestAdmob_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM, "stale") << "the test set is left alone";
        }
        EXPECT_TRUE(m.gameObject().persistent());
    }
}

TEST_F(AdsManagerTest, StartingTierOfEveryPair) {
    struct Case {
        bool one, two;
        bool h, m, l;
    };
    const Case cases[] = {{false, false, true, false, false},
                          {false, true, false, true, false},
                          {true, false, false, false, true},
                          {true, true, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("one ") + (c.one ? "on" : "off") + ", two " + (c.two ? "on" : "off"));
        fresh();
        auto b = [](bool v) { return v ? "true" : "false"; };
        std::string f;
        for (const char* pair : {"_Interstitial_Setting", "_AppOpen_Setting", "_Setting", "Banner_Setting"}) {
            if (!f.empty()) f += ", ";
            f += std::string("\"OneIds") + pair + "\": " + b(c.one) + ", \"TwoIds" + pair + "\": " + b(c.two);
        }
        makeManager(f);
        EXPECT_TRUE(tiersAre(c.h, c.m, c.l));
        EXPECT_EQ(M::appOpen_High, c.h);
        EXPECT_EQ(M::appOpen_Low, c.l);
        EXPECT_EQ(M::RewardVideo_Medium_Ecpm, c.m);
        EXPECT_EQ(M::RewardInterstitial_Low_Ecpm, c.l);
        EXPECT_EQ(M::SmallAdaptiveBanner_Medium_Ecpm, c.m);
        EXPECT_EQ(M::MediumBanner_Low_Ecpm, c.l);
        EXPECT_TRUE(M::SmallBanner_High_Ecpm) << "the small banner has no settings";
    }
}

TEST_F(AdsManagerTest, FirstFrameWritesTheAppOpenKeyAndSendsTheConsentRequest) {
    M& m = makeManager(R"("ConsentTestDeviceId": "0123456789ABCDEF0123456789ABCDEF")");
    (void)m;
    EXPECT_EQ(prefs().getInt("canShowAppOpen"), 1);
    auto p = session->consent().lastParameters();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->tagForUnderAgeOfConsent);
    EXPECT_EQ(p->debugSettings.geography, sc::DebugGeography::EEA);
    EXPECT_EQ(p->debugSettings.testDeviceHashedIds, std::vector<std::string>{"0123456789ABCDEF0123456789ABCDEF"});
    EXPECT_EQ(fake.inits.size(), 1u) << "Init runs at once, beside the consent request";
}

// ---------------------------------------------------------------- initialisation

TEST_F(AdsManagerTest, AdapterReadyRequestsExactlyFourFormatsInOrder) {
    makeManager("", "SpyAdmobAdsManager");
    spy().calls.clear();
    initialise();
    std::vector<std::string> want = {"LoadAppOpenAd", "LoadSmallAdaptiveBanner", "LoadMediumBanner", "LoadInterstitial"};
    EXPECT_EQ(spy().calls, want);
    EXPECT_EQ(requestedUnits(), std::vector<std::string>{"H"});
}

TEST_F(AdsManagerTest, AdapterReportIsReadInMapOrder) {
    makeManager("", "SpyAdmobAdsManager");
    sc::InitializationStatus s;
    s.adapterStatusMap = {{"other.Network", {0, "Slow"}}, {"sim.VidroAdapter", {1, "Ready"}}, {"sim.ads.MobileAds", {1, "Ready"}}};
    fake.inits.back()(s);
    EXPECT_TRUE(spy().calls.empty()) << "a report is handled on the game thread, not in the SDK's call";
    runFrames(1);
    auto lines = tap->texts();
    std::vector<std::string> want = {"GG >> Admob:AttemptingInit",
                                     "GG >> Adapter: Slow not ready.Name=other.Network",
                                     "Admob_Adapters_NotInitialized",
                                     "GG >> Adapter: sim.VidroAdapter is initialized.",
                                     "Admob_Initialized"};
    ASSERT_GE(lines.size(), want.size() + 1);
    auto start = std::find(lines.begin(), lines.end(), want[0]);
    ASSERT_NE(start, lines.end());
    EXPECT_EQ(std::vector<std::string>(start, start + static_cast<std::ptrdiff_t>(want.size())), want);
    EXPECT_TRUE(tap->has("GG >> Admob consent is sent"));
    EXPECT_EQ(spy().calls.size(), 4u) << "only the AdMob adapter starts the loads";
}

// ---------------------------------------------------------------- shows and hooks

TEST_F(AdsManagerTest, LevelHooksShowTheInterstitialOfInstance) {
    using Hook = void (M::*)();
    const std::pair<const char*, Hook> hooks[] = {
        {"LevelComplete", &M::LevelComplete}, {"LevelFail", &M::LevelFail},
        {"LevelPause", &M::LevelPause},       {"LevelPlay", &M::LevelPlay}};
    for (auto [name, hook] : hooks) {
        SCOPED_TRACE(name);
        fresh();
        fake.interstitials.clear();
        fake.inits.clear();
        makeManagers(2);
        M& other = manager("Ads0");
        M& live = manager("Ads1");
        ASSERT_EQ(M::instance.get(), &live) << "instance is the manager created last";
        initialise();  // answers the last Init: the live manager's
        auto ad = fill(0);
        (other.*hook)();
        EXPECT_EQ(ad->shows, 1);
        EXPECT_TRUE(live.ForeGroundedAD);
        EXPECT_FALSE(other.ForeGroundedAD);
    }
}

// ---------------------------------------------------------------- resume

TEST_F(AdsManagerTest, ReturnFromAFullScreenAdOnlyClearsForeGroundedAD) {
    makeManager("", "SpyAdmobAdsManager");
    SpyManager& s = spy();
    s.calls.clear();
    s.ForeGroundedAD = true;
    s.OnApplicationPause(false);
    EXPECT_FALSE(s.ForeGroundedAD);
    EXPECT_TRUE(s.calls.empty());
    s.OnApplicationPause(true);
    EXPECT_TRUE(s.calls.empty()) << "going to the background does nothing";
    s.OnApplicationPause(false);
    EXPECT_EQ(s.calls, std::vector<std::string>{"LoadAppOpenAd"}) << "the next return behaves normally";
    s.calls.clear();
    s.appopenMediumECPMLoaded = true;
    s.OnApplicationPause(false);
    std::vector<std::string> want = {"HideSmallAdaptiveBannerEvent", "showLoading", "ShowAppOpenAd"};
    EXPECT_EQ(s.calls, want);
}

TEST_F(AdsManagerTest, ReturnInTheLaunchSceneDoesNothing) {
    // A build list of our own, so build index 0 is a scene holding just the manager.
    std::filesystem::path file = dataDir / "ads_launch.json";
    std::ofstream(file) << R"({"name": "Launch", "objects": [ { "name": "Ads", "components": [ { "type": "AdmobAdsManager" } ] } ] })";
    engine().setBuildList({{0, "Launch", file}});
    ASSERT_TRUE(engine().launch());
    runFrames(1);
    M* m = M::instance.get();
    ASSERT_TRUE(m);
    ASSERT_EQ(engine().activeSceneIndex(), 0);
    m->ForeGroundedAD = true;
    engine().requestBackground(true);
    runFrames(2);
    engine().requestBackground(false);
    runFrames(2);
    EXPECT_TRUE(m->ForeGroundedAD);
}

// ---------------------------------------------------------------- consent

TEST_F(AdsManagerTest, ConsentErrorsAreLoggedAndEndTheFlow) {
    struct Case {
        sc::ConsentStep step;
        const char* text;
        int loads, shows;
    };
    const Case cases[] = {
        {sc::ConsentStep::Update, "update refused", 0, 0},
        {sc::ConsentStep::Load, "load refused", 1, 0},
        {sc::ConsentStep::Show, "show refused", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fresh();
        session->consent().setRequired(true);
        session->consent().failNext(c.step, c.text);
        M& m = makeManager();
        runSeconds(3);
        bool asError = false;
        for (auto& l : tap->lines()) asError = asError || (l.level == sc::LogLevel::Error && l.text == c.text);
        EXPECT_TRUE(asError);
        EXPECT_EQ(session->consent().loads(), c.loads);
        EXPECT_EQ(session->consent().shows(), c.shows);
        EXPECT_FALSE(session->consent().formShown());
        EXPECT_EQ(AdmobAdsManagerTestAccess::consentForm(m) != nullptr, c.step == sc::ConsentStep::Show);
    }
}

TEST_F(AdsManagerTest, ConsentNotRequiredKeepsTheFormUnshown) {
    M& m = makeManager();
    runSeconds(1.2);
    EXPECT_TRUE(AdmobAdsManagerTestAccess::consentForm(m));
    EXPECT_EQ(AdmobAdsManagerTestAccess::consentForm(m), session->consent().lastLoadedForm());
    EXPECT_EQ(session->consent().shows(), 0);
}

// ---------------------------------------------------------------- sessions

TEST_F(AdsManagerTest, ANewSessionStartsFromTheLaunchValues) {
    M& m = makeManager(R"("OneIds_Interstitial_Setting": true)");
    M::mediumECPM.subscribe(AdmobAdsManagerTestAccess::onMedium(m));
    M::iAdStatus = AdLoadingStatus::Loaded;
    Constantss::adsRemoteConfigStatus = "0";
    ASSERT_TRUE(M::Interstitial_Low);
    fresh();
    EXPECT_TRUE(M::mediumECPM.empty());
    EXPECT_TRUE(tiersAre(true, false, false));
    EXPECT_EQ(M::iAdStatus, AdLoadingStatus::NotLoaded);
    EXPECT_EQ(Constantss::adsRemoteConfigStatus, "1");
    EXPECT_FALSE(M::instance);
}

}  // namespace
