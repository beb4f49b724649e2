#pragma once
// A hand-driven ads SDK for manager tests: every request and completion is kept,
// and the test decides when, from which thread and with what each is answered.
// The fixture puts a manager object in a scene of its own (not the launch scene)
// with distinct production unit ids "H", "M", "L", and installs the fake as the
// session's ads SDK.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/ads/admob_ads_manager.h"
#include "platform/mobile_ads_sdk.h"
#include "support/game_fixture.h"

class AdmobAdsManagerTestAccess {
public:
    static bool initialized(AdmobAdsManager& m) { return m.isAdmobInitialized; }
    static void setInitialized(AdmobAdsManager& m, bool on) { m.isAdmobInitialized = on; }
    static bool showingAppOpen(AdmobAdsManager& m) { return m.isShowingAppOpenAd; }
    static const std::shared_ptr<sc::ConsentForm>& consentForm(AdmobAdsManager& m) { return m._consentForm; }
    static AdmobAdsManager::MediumECPM onMedium(AdmobAdsManager& m) { return m.loadInterstitialOnMedium(); }
};

namespace adstest {

class FakeInterstitial final : public sc::InterstitialAd {
public:
    bool canShow = true;
    int shows = 0;
    bool destroyed = false;
    bool CanShowAd() const override { return canShow && !destroyed; }
    std::string GetResponseInfo() const override { return "fake-response"; }
    void Show() override {
        ++shows;
        canShow = false;
    }
    void Destroy() override { destroyed = true; }
};

class FakeAds final : public sc::MobileAdsSdk {
public:
    struct Request {
        std::string unit;
        LoadCompletion<sc::InterstitialAd> done;
        std::uint64_t frame;  // the engine frame during which it was made
    };
    std::vector<Request> interstitials;
    std::vector<InitCompletion> inits;
    int otherLoads = 0;

    void Initialize(InitCompletion completion) override { inits.push_back(std::move(completion)); }
    void LoadInterstitial(const std::string& unitId, const sc::AdRequest&,
                          LoadCompletion<sc::InterstitialAd> completion) override;
    void LoadRewarded(const std::string&, const sc::AdRequest&, LoadCompletion<sc::RewardedAd>) override {
        ++otherLoads;
    }
    void LoadRewardedInterstitial(const std::string&, const sc::AdRequest&,
                                  LoadCompletion<sc::RewardedInterstitialAd>) override {
        ++otherLoads;
    }
    void LoadAppOpen(const std::string&, std::optional<sc::ScreenOrientation>, const sc::AdRequest&,
                     LoadCompletion<sc::AppOpenAd>) override {
        ++otherLoads;
    }
    std::shared_ptr<sc::BannerView> CreateBannerView(const std::string&, sc::AdSize, sc::AdPosition) override {
        ++otherLoads;
        return nullptr;
    }
    void RunOnGameThread(std::function<void()> action) override;
};

// Log lines with the thread that wrote them, from the moment of construction.
class LogTap {
public:
    struct Line {
        std::string text;
        sc::LogLevel level;
        std::thread::id thread;
    };
    LogTap();
    ~LogTap();
    std::vector<Line> lines() const;
    std::vector<std::string> texts() const;
    bool has(const std::string& text) const;
    int count(const std::string& text) const;

private:
    int id_;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

class ManagerTest : public testing_support::GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a scene holding one manager object "Ads" with `fields` (JSON members,
    // may be empty) added to its configuration, and runs its first frame.
    AdmobAdsManager& makeManager(const std::string& fields = "", const std::string& type = "AdmobAdsManager");
    // A scene with several manager objects "Ads0", "Ads1", ...
    void makeManagers(int n);
    AdmobAdsManager& manager(const std::string& name = "Ads");
    // Answers the initialisation with the AdMob adapter ready, and runs a frame.
    void initialise();
    // Answers interstitial request `k` (fill: a new fake ad) and runs a frame.
    std::shared_ptr<FakeInterstitial> fill(std::size_t k);
    void noFill(std::size_t k, const std::string& why = "No fill.");
    std::vector<std::string> requestedUnits() const;

    FakeAds fake;
    std::unique_ptr<LogTap> tap;
};

}  // namespace adstest
