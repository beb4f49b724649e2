#pragma once
// A hand-driven ads SDK for the banner, rewarded and app-open tests: every request
// and every banner view is kept, and the test answers each when, from which
// thread and with what it wants. The fixture puts one manager "Ads" in a scene of
// its own (build index -1, not the launch scene) with distinct unit ids per
// format and tier ("AO-H", "B-M", "MB-L", "R-H", "RI-M", "I-L", ...).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/ads/admob_ads_manager.h"
#include "game/ads/ads_test_support.h"
#include "platform/mobile_ads_sdk.h"
#include "support/game_fixture.h"

namespace adstest {

template <class Base>
class FakeFullScreen : public Base {
public:
    bool canShow = true;
    int shows = 0;
    std::function<void(sc::Reward)> onReward;  // the reward callback of the last show
    bool CanShowAd() const override { return canShow; }
    std::string GetResponseInfo() const override { return "fake-response"; }
    void show() {
        ++shows;
        canShow = false;
    }
    // The SDK's events, as it would raise them.
    void opened() { fire(&sc::FullScreenContentEvents::OnAdFullScreenContentOpened); }
    void impression() { fire(&sc::FullScreenContentEvents::OnAdImpressionRecorded); }
    void clicked() { fire(&sc::FullScreenContentEvents::OnAdClicked); }
    void closed() { fire(&sc::FullScreenContentEvents::OnAdFullScreenContentClosed); }
    void failedToShow(const std::string& why) {
        auto e = this->Events();
        if (e.OnAdFullScreenContentFailed) e.OnAdFullScreenContentFailed(sc::AdError{1, why});
    }
    void paid(std::int64_t micros) {
        auto e = this->Events();
        if (e.OnAdPaid) e.OnAdPaid(sc::AdValue{micros, "USD"});
    }
    void reward() {
        if (onReward) onReward(sc::Reward{"coins", 10});
    }

private:
    void fire(std::function<void()> sc::FullScreenContentEvents::*which) {
        auto e = this->Events();
        if (e.*which) (e.*which)();
    }
};

class FakeRewarded final : public FakeFullScreen<sc::RewardedAd> {
public:
    void Show(std::function<void(sc::Reward)> r) override {
        show();
        onReward = std::move(r);
    }
};

class FakeRewardedInterstitial final : public FakeFullScreen<sc::RewardedInterstitialAd> {
public:
    void Show(std::function<void(sc::Reward)> r) override {
        show();
        onReward = std::move(r);
    }
};

class FakeAppOpen final : public FakeFullScreen<sc::AppOpenAd> {
public:
    void Show() override { show(); }
};

class FakeBanner final : public sc::BannerView {
public:
    std::string unit;
    sc::AdSize size;
    sc::AdPosition position = sc::AdPosition::Top;
    bool visible = true;  // a new view is on screen until hidden
    int loads = 0;
    bool throwOnShow = false;
    void LoadAd(const sc::AdRequest&) override { ++loads; }
    void Show() override {
        if (throwOnShow) throw std::runtime_error("the view is gone");
        visible = true;
    }
    void Hide() override { visible = false; }
    void SetPosition(sc::AdPosition p) override { position = p; }
    std::string GetResponseInfo() const override { return "banner-response"; }
    void loaded() {
        if (auto f = Events().OnBannerAdLoaded) f();
    }
    void failed(const std::string& why = "No fill.") {
        if (auto f = Events().OnBannerAdLoadFailed) f(sc::LoadAdError{3, why});
    }
    void clicked() {
        if (auto f = Events().OnAdClicked) f();
    }
    void closed() {
        if (auto f = Events().OnAdFullScreenContentClosed) f();
    }
};

class FormatsFake final : public sc::MobileAdsSdk {
public:
    template <class Ad>
    struct Request {
        std::string unit;
        LoadCompletion<Ad> done;
    };
    std::vector<InitCompletion> inits;
    std::vector<Request<sc::InterstitialAd>> interstitials;
    std::vector<Request<sc::RewardedAd>> rewarded;
    std::vector<Request<sc::RewardedInterstitialAd>> rewardedInterstitials;
    std::vector<Request<sc::AppOpenAd>> appOpens;
    std::vector<std::shared_ptr<FakeBanner>> banners;  // in creation order
    std::vector<std::string> order;                    // "format unit" of every load, in order

    void Initialize(InitCompletion completion) override { inits.push_back(std::move(completion)); }
    void LoadInterstitial(const std::string& u, const sc::AdRequest&, LoadCompletion<sc::InterstitialAd> c) override {
        order.push_back("interstitial " + u);
        interstitials.push_back({u, std::move(c)});
    }
    void LoadRewarded(const std::string& u, const sc::AdRequest&, LoadCompletion<sc::RewardedAd> c) override {
        order.push_back("rewarded " + u);
        rewarded.push_back({u, std::move(c)});
    }
    void LoadRewardedInterstitial(const std::string& u, const sc::AdRequest&,
                                  LoadCompletion<sc::RewardedInterstitialAd> c) override {
        order.push_back("rewarded-interstitial " + u);
        rewardedInterstitials.push_back({u, std::move(c)});
    }
    void LoadAppOpen(const std::string& u, std::optional<sc::ScreenOrientation>, const sc::AdRequest&,
                     LoadCompletion<sc::AppOpenAd> c) override {
        order.push_back("app-open " + u);
        appOpens.push_back({u, std::move(c)});
    }
    std::shared_ptr<sc::BannerView> CreateBannerView(const std::string& u, sc::AdSize s, sc::AdPosition p) override {
        order.push_back("banner " + u);
        auto b = std::make_shared<FakeBanner>();
        b->unit = u;
        b->size = s;
        b->position = p;
        banners.push_back(b);
        return b;
    }
    void RunOnGameThread(std::function<void()> action) override;

    // The last banner view made with that unit id, or null.
    std::shared_ptr<FakeBanner> banner(const std::string& unit) const;
    template <class Ad>
    static std::vector<std::string> units(const std::vector<Request<Ad>>& rs) {
        std::vector<std::string> out;
        for (const auto& r : rs) out.push_back(r.unit);
        return out;
    }
};

class FormatsTest : public testing_support::GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A scene holding one manager object "Ads" with the unit ids above plus `fields`
    // (JSON members, may be empty); runs its first frame.
    AdmobAdsManager& makeManager(const std::string& fields = "");
    AdmobAdsManager& manager();
    // Answers the initialisation with the AdMob adapter ready (or not online when
    // the engine says so), and runs a frame.
    void initialise();
    // A new session and manager, for table cases that need a clean start.
    void fresh(const std::string& fields = "");

    // Answers request `k` of a format and runs a frame; fill returns the new ad.
    std::shared_ptr<FakeRewarded> fillRewarded(std::size_t k);
    std::shared_ptr<FakeRewardedInterstitial> fillRewardedInterstitial(std::size_t k);
    std::shared_ptr<FakeAppOpen> fillAppOpen(std::size_t k);
    template <class Ad>
    void noFill(std::vector<FormatsFake::Request<Ad>>& rs, std::size_t k, const std::string& why = "No fill.") {
        ASSERT_LT(k, rs.size());
        rs[k].done(nullptr, sc::LoadAdError{3, why});
        runFrames(1);
    }

    bool logged(const std::string& line) const { return tap->has(line); }
    int count(const std::string& line) const { return tap->count(line); }
    // Lines written since the last call (or since SetUp).
    std::vector<std::string> newLines();

    FormatsFake fake;
    std::unique_ptr<LogTap> tap;

private:
    std::size_t seen_ = 0;
};

}  // namespace adstest
