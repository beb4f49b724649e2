// The soak's ad request probe: requests pass through unchanged, and a request
// sent while the format's earlier one is outstanding, or with the wrong status,
// is reported.
#include "cli/soak/ad_request_probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/reflection.h"
#include "game/game.h"

namespace {

using cli::soak::AdRequestProbe;

// An SDK that keeps the completions for the test to call.
class HeldSdk final : public sc::MobileAdsSdk {
public:
    // One entry per load request, in the same order as units. Calling an entry answers that
    // request with a "No fill." error; until then the request counts as outstanding. Entries stay
    // in the list after being called.
    std::vector<std::function<void()>> reports;
    std::vector<std::string> units;
    void Initialize(InitCompletion) override {}
    void LoadInterstitial(const std::string& unit, const sc::AdRequest&, LoadCompletion<sc::InterstitialAd> c) override {
        hold(unit, std::move(c));
    }
    void LoadRewarded(const std::string& unit, const sc::AdRequest&, LoadCompletion<sc::RewardedAd> c) override {
        hold(unit, std::move(c));
    }
    void LoadRewardedInterstitial(const std::string& unit, const sc::AdRequest&,
                                  LoadCompletion<sc::RewardedInterstitialAd> c) override {
        hold(unit, std::move(c));
    }
    void LoadAppOpen(const std::string& unit, std::optional<sc::ScreenOrientation>, const sc::AdRequest&,
                     LoadCompletion<sc::AppOpenAd> c) override {
        hold(unit, std::move(c));
    }
    std::shared_ptr<sc::BannerView> CreateBannerView(const std::string&, sc::AdSize, sc::AdPosition) override {
        return nullptr;
    }
    // Runs the action at once on the calling thread, so these tests need no game loop.
    void RunOnGameThread(std::function<void()> action) override { action(); }

private:
    // A template because each ad format has its own completion type, while all of them accept a
    // null ad with an error. The completion is moved into a closure without arguments, which lets
    // one list hold every format.
    template <class C>
    void hold(const std::string& unit, C c) {
        units.push_back(unit);
        reports.push_back([c = std::move(c)] { c(nullptr, sc::LoadAdError{3, "No fill."}); });
    }
};

class ProbeTest : public ::testing::Test {
protected:
    // The types must be registered before status() can find its field. The registry is shared by
    // the whole process, so the statics are reset on both sides of a test, or a status set here
    // would leak into the next one.
    void SetUp() override {
        game::registerGameTypes(sc::TypeRegistry::instance());
        sc::TypeRegistry::instance().resetStatics();
    }
    void TearDown() override { sc::TypeRegistry::instance().resetStatics(); }
    // Sets a static status field through reflection, with a null object because no instance is
    // involved. A failed ASSERT leaves this helper but not the test that called it.
    static void status(const char* field, int value) {
        const sc::TypeInfo* t = sc::TypeRegistry::instance().find("MediationHandler");
        ASSERT_TRUE(t);
        const sc::FieldInfo* f = sc::TypeRegistry::staticField(*t, field);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->set(nullptr, 0, sc::Value{value}));
    }
    // Declared before the probe, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    HeldSdk sdk;
    AdRequestProbe probe{sdk};
};

constexpr int kNotLoaded = 0, kLoading = 1, kNoInventory = 3;

TEST_F(ProbeTest, OneRequestAtATimeWithTheStatusLoading) {
    status("iAdStatus", kLoading);
    probe.LoadInterstitial("high", {}, [](auto, auto) {});
    EXPECT_TRUE(probe.takeViolations().empty());
    // Answering the first request brings the number outstanding back to zero, so the next one is
    // allowed.
    sdk.reports[0]();  // the high tier fails
    status("iAdStatus", kLoading);
    probe.LoadInterstitial("medium", {}, [](auto, auto) {});
    EXPECT_TRUE(probe.takeViolations().empty());
    EXPECT_EQ(sdk.units, (std::vector<std::string>{"high", "medium"})) << "requests pass through";
    EXPECT_EQ(probe.requests(), 2);
}

TEST_F(ProbeTest, ASecondRequestInFlightIsReported) {
    status("rAdStatus", kLoading);
    probe.LoadRewarded("high", {}, [](auto, auto) {});
    probe.LoadRewarded("high", {}, [](auto, auto) {});
    // The status was Loading for both requests, so the single violation is the overlap: the second
    // request found one still outstanding.
    auto v = probe.takeViolations();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NE(v[0].find("rewarded requested (\"high\") while 1 earlier request(s) had not reported"), std::string::npos)
        << v[0];
    // Other formats keep their own count.
    status("riAdStatus", kLoading);
    // Two rewarded requests are still unanswered here, yet this first rewarded interstitial one is
    // clean. The empty result also shows that the earlier take cleared the list.
    probe.LoadRewardedInterstitial("ri", {}, [](auto, auto) {});
    EXPECT_TRUE(probe.takeViolations().empty());
}

TEST_F(ProbeTest, TheStatusAtARequest) {
    // No request is outstanding, which leaves the wrong status as the one thing to report.
    status("iAdStatus", kNoInventory);
    probe.LoadInterstitial("high", {}, [](auto, auto) {});
    auto v = probe.takeViolations();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NE(v[0].find("with iAdStatus 3 instead of Loading"), std::string::npos) << v[0];

    // App-open requests never set Loading: one that finds it set is a fault, and
    // several in flight are not.
    status("aoAdStatus", kNotLoaded);
    probe.LoadAppOpen("ao", std::nullopt, {}, [](auto, auto) {});
    probe.LoadAppOpen("ao", std::nullopt, {}, [](auto, auto) {});
    EXPECT_TRUE(probe.takeViolations().empty());
    // Two app-open requests are still outstanding at this point. Exactly one violation therefore
    // means that the status was reported and the overlap was not.
    status("aoAdStatus", kLoading);
    probe.LoadAppOpen("ao", std::nullopt, {}, [](auto, auto) {});
    v = probe.takeViolations();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NE(v[0].find("while aoAdStatus reads Loading"), std::string::npos) << v[0];
}

TEST_F(ProbeTest, CompletionsReachTheGameAfterTheProbeIsGone) {
    bool reported = false;
    {
        // The probe is destroyed with its request unanswered, while the completion lives on in the
        // SDK's list. Whatever the probe wraps around a completion must not depend on the probe
        // still existing.
        AdRequestProbe shortLived{sdk};
        status("iAdStatus", kLoading);
        shortLived.LoadInterstitial("high", {}, [&](auto ad, auto error) { reported = !ad && error.has_value(); });
    }
    sdk.reports.back()();
    EXPECT_TRUE(reported);
}

}  // namespace
