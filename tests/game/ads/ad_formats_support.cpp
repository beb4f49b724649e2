/*
 * Sets up a scene with an ads manager on top of a fake ad SDK, and lets a test play the SDK's part
 * step by step. SetUp installs the fake, makeManager loads the scene, and what the manager asks
 * for collects in the fake as stored callbacks. The initialise and fill helpers answer those
 * callbacks and then run a frame, so that work posted to the game thread is done before the test
 * looks. A manager must exist before initialise, and a request before it can be filled.
 */
#include "game/ads/ad_formats_support.h"

#include "engine/app/engine.h"
#include "engine/scene/object.h"

namespace adstest {

// The action is queued, not called here, so its effects show only once the game thread's queue is
// run.
void FormatsFake::RunOnGameThread(std::function<void()> action) { sc::engine().gameThread().post(std::move(action)); }

// Searches from the newest, so when a unit was requested more than once the latest banner is
// returned; null if there was none.
std::shared_ptr<FakeBanner> FormatsFake::banner(const std::string& unit) const {
    for (auto it = banners.rbegin(); it != banners.rend(); ++it)
        if ((*it)->unit == unit) return *it;
    return nullptr;
}

void FormatsTest::SetUp() {
    GameFixture::SetUp();
    fake = FormatsFake{};
    sc::MobileAdsSdk::setCurrent(&fake);
    tap = std::make_unique<LogTap>();
    // The position counts lines of the current tap, so it starts again with the new one.
    seen_ = 0;
}

void FormatsTest::TearDown() {
    tap.reset();
    GameFixture::TearDown();
    // The fake is removed last, so code that runs during the base fixture's teardown still finds
    // an SDK.
    sc::MobileAdsSdk::setCurrent(nullptr);
}

namespace {

// Gives JSON fields without the enclosing braces, one id per format and price level, such as "R-H"
// for the high rewarded one. The keys are written out in full because their spelling differs
// between groups, in letter case and underscores.
std::string ids() {
    struct Group {
        const char* prefix;
        const char* h;
        const char* m;
        const char* l;
    };
    const Group groups[] = {
        {"I", "ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM", "ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM", "ADMOB_INTERTITIAL_AD_ID_LOW_ECPM"},
        {"B", "ADMOB_BANNER_AD_ID_HIGH__ECPM", "ADMOB_BANNER_AD_ID_MEDIUM__ECPM", "ADMOB_BANNER_AD_ID_LOW__ECPM"},
        {"MB", "ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM", "ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM",
         "ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM"},
        {"R", "ADMOB_REWARDED_AD_ID_High_ECPM", "ADMOB_REWARDED_AD_ID_Medium_ECPM", "ADMOB_REWARDED_AD_ID_Low_ECPM"},
        {"RI", "ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM", "ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM",
         "ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM"},
        {"AO", "ADMOB_APPOPEN_AD_ID_HIGH_ECPM", "ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM", "ADMOB_APPOPEN_AD_ID_LOW_ECPM"},
    };
    std::string s = R"("enableTestAds": false)";
    for (const Group& g : groups) {
        s += std::string(R"(, "AndroidAdmob_ID.)") + g.h + R"(": ")" + g.prefix + R"(-H")";
        s += std::string(R"(, "AndroidAdmob_ID.)") + g.m + R"(": ")" + g.prefix + R"(-M")";
        s += std::string(R"(, "AndroidAdmob_ID.)") + g.l + R"(": ")" + g.prefix + R"(-L")";
    }
    return s;
}

}  // namespace

AdmobAdsManager& FormatsTest::makeManager(const std::string& fields) {
    std::string f = ids();
    // Empty fields must add no comma, or the scene text would no longer be valid JSON.
    if (!fields.empty()) f += ", " + fields;
    loadSceneText(R"({"name": "AdsFormats", "objects": [
        { "name": "Cover", "active": false },
        { "name": "Ads", "components": [ { "type": "AdmobAdsManager", "fields": { "Loading": "/Cover", )" +
                  f + " } } ] } ] }");
    runFrames(1);
    return manager();
}

AdmobAdsManager& FormatsTest::manager() {
    sc::Object* o = find("Ads");
    EXPECT_TRUE(o) << "no manager object";
    auto* m = o ? o->getComponent<AdmobAdsManager>() : nullptr;
    EXPECT_TRUE(m);
    return *m;
}

void FormatsTest::initialise() {
    ASSERT_FALSE(fake.inits.empty()) << "the manager never initialised the SDK";
    sc::InitializationStatus s;
    s.adapterStatusMap = {{"sim.ads.MobileAds", {1, "Ready"}}};
    fake.inits.back()(s);
    runFrames(1);
}

// Starts over within one test: requests, banners and log lines gathered so far are dropped, and
// the new manager still needs initialise.
void FormatsTest::fresh(const std::string& fields) {
    TearDown();
    SetUp();
    makeManager(fields);
}

namespace {

// k counts requests in the order they were made, and answering one doesn't remove it, so later
// indexes stay valid. If k is out of range the test fails, but an ad that was never delivered is
// still returned.
template <class Ad, class Fake>
std::shared_ptr<Fake> fillWith(std::vector<FormatsFake::Request<Ad>>& rs, std::size_t k) {
    auto ad = std::make_shared<Fake>();
    EXPECT_LT(k, rs.size());
    if (k < rs.size()) rs[k].done(ad, std::nullopt);
    return ad;
}

}  // namespace

std::shared_ptr<FakeRewarded> FormatsTest::fillRewarded(std::size_t k) {
    auto ad = fillWith<sc::RewardedAd, FakeRewarded>(fake.rewarded, k);
    runFrames(1);
    return ad;
}

std::shared_ptr<FakeRewardedInterstitial> FormatsTest::fillRewardedInterstitial(std::size_t k) {
    auto ad = fillWith<sc::RewardedInterstitialAd, FakeRewardedInterstitial>(fake.rewardedInterstitials, k);
    runFrames(1);
    return ad;
}

std::shared_ptr<FakeAppOpen> FormatsTest::fillAppOpen(std::size_t k) {
    auto ad = fillWith<sc::AppOpenAd, FakeAppOpen>(fake.appOpens, k);
    runFrames(1);
    return ad;
}

std::vector<std::string> FormatsTest::newLines() {
    auto all = tap->texts();
    // With 5 lines logged and 3 already seen, this copies the last 2. The min keeps the start
    // inside the list if it is shorter than before.
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
    seen_ = all.size();
    return out;
}

}  // namespace adstest
