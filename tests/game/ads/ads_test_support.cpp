/*
 * Puts ad managers into small scenes on top of an ads SDK that answers nothing by itself.
 * Interstitial requests and initialisation completions are stored in the fake, and initialise,
 * fill and noFill call a stored one and then run a frame so that its effects can settle. SetUp has
 * to come before a scene is made, because it empties the fake and installs it as the current SDK.
 * The log tap gathers lines under its own mutex from SetUp to TearDown.
 */
#include "game/ads/ads_test_support.h"

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "game/ads/constantss.h"

namespace adstest {

void FakeAds::LoadInterstitial(const std::string& unitId, const sc::AdRequest&,
                               LoadCompletion<sc::InterstitialAd> completion) {
    // The position in this list is the k that fill and noFill take, so requests are numbered from
    // 0 in the order they were made.
    interstitials.push_back({unitId, std::move(completion), sc::engine().frameCount()});
}

void FakeAds::RunOnGameThread(std::function<void()> action) { sc::engine().gameThread().post(std::move(action)); }

LogTap::LogTap() {
    id_ = sc::Log::addListener([this](const sc::LogLine& l) {
        std::lock_guard lock(mutex_);
        lines_.push_back({l.text, l.level, std::this_thread::get_id()});
    });
}

// The listener captured this, so it has to be unregistered before the mutex and the lines are
// destroyed.
LogTap::~LogTap() { sc::Log::removeListener(id_); }

std::vector<LogTap::Line> LogTap::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogTap::texts() const {
    std::vector<std::string> out;
    // lines() hands back a copy, so the mutex is not held while the loop runs.
    for (auto& l : lines()) out.push_back(l.text);
    return out;
}

bool LogTap::has(const std::string& text) const { return count(text) > 0; }

int LogTap::count(const std::string& text) const {
    int n = 0;
    for (auto& l : lines())
        if (l.text == text) ++n;
    return n;
}

void ManagerTest::SetUp() {
    GameFixture::SetUp();
    fake.interstitials.clear();
    fake.inits.clear();
    fake.otherLoads = 0;
    sc::MobileAdsSdk::setCurrent(&fake);
    tap = std::make_unique<LogTap>();
}

void ManagerTest::TearDown() {
    tap.reset();
    GameFixture::TearDown();
    // The fake stays installed until the base fixture has torn down, so code that runs during that
    // step still finds an SDK.
    sc::MobileAdsSdk::setCurrent(nullptr);
}

namespace {
const char* kIds =
    R"("enableTestAds": false, "AndroidAdmob_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM": "H",)"
    R"( "AndroidAdmob_ID.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM": "M", "AndroidAdmob_ID.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM": "L")";
}

AdmobAdsManager& ManagerTest::makeManager(const std::string& fields, const std::string& type) {
    std::string f = kIds;
    // kIds ends without a comma, so one is added only when there is something to follow it; an
    // empty string would otherwise leave a dangling comma in the JSON.
    if (!fields.empty()) f += ", " + fields;
    loadSceneText(R"({"name": "AdsTest", "objects": [ { "name": "Ads", "components": [ { "type": ")" + type +
                  R"(", "fields": { )" + f + " } } ] } ] }");
    runFrames(1);
    return manager();
}

void ManagerTest::makeManagers(int n) {
    std::string objects;
    for (int i = 0; i < n; ++i) {
        if (i) objects += ", ";
        objects += R"({ "name": "Ads)" + std::to_string(i) + R"(", "components": [ { "type": "AdmobAdsManager", "fields": { )" +
                   kIds + " } } ] }";
    }
    loadSceneText(R"({"name": "AdsTest", "objects": [ )" + objects + " ] }");
    runFrames(1);
}

AdmobAdsManager& ManagerTest::manager(const std::string& name) {
    sc::Object* o = find(name);
    EXPECT_TRUE(o) << "no object " << name;
    auto* m = o ? o->getComponent<AdmobAdsManager>() : nullptr;
    EXPECT_TRUE(m);
    return *m;
}

void ManagerTest::initialise() {
    EXPECT_FALSE(fake.inits.empty()) << "the manager never initialised the SDK";
    // EXPECT_FALSE records the failure but does not stop the function, and back() on an empty
    // vector is undefined.
    if (fake.inits.empty()) return;
    sc::InitializationStatus s;
    s.adapterStatusMap = {{"sim.ads.MobileAds", {1, "Ready"}}};
    fake.inits.back()(s);
    runFrames(1);
}

std::shared_ptr<FakeInterstitial> ManagerTest::fill(std::size_t k) {
    auto ad = std::make_shared<FakeInterstitial>();
    EXPECT_LT(k, fake.interstitials.size());
    // An index past the end fails the test and answers nothing; the ad is still returned, so the
    // caller never gets a null pointer.
    if (k < fake.interstitials.size()) fake.interstitials[k].done(ad, std::nullopt);
    runFrames(1);
    return ad;
}

void ManagerTest::noFill(std::size_t k, const std::string& why) {
    EXPECT_LT(k, fake.interstitials.size());
    if (k < fake.interstitials.size()) fake.interstitials[k].done(nullptr, sc::LoadAdError{3, why});
    runFrames(1);
}

std::vector<std::string> ManagerTest::requestedUnits() const {
    std::vector<std::string> out;
    for (auto& r : fake.interstitials) out.push_back(r.unit);
    return out;
}

}  // namespace adstest
