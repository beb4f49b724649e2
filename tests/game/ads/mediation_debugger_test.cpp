// The mediation debugger's picture of the ad manager, taken against a
// hand-driven ads SDK: what each row says through a waterfall, its flags, a
// pending policy retry, and the consent line.
#include "game/ads/mediation_debugger.h"

#include <gtest/gtest.h>

#include "game/ads/ad_policy.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/admob_formats.h"
#include "game/ads/ads_test_support.h"
#include "platform/consent_sdk.h"

namespace {

using adstest::ManagerTest;

// The reference points into the snapshot's own list, so it lasts only as long as that list. A
// missing name fails the test but still yields a blank static row, which lets the caller carry on.
const DebuggerFormat& row(const MediationSnapshot& s, const std::string& name) {
    for (const DebuggerFormat& f : s.formats)
        if (f.name == name) return f;
    ADD_FAILURE() << "no row " << name;
    static DebuggerFormat none;
    return none;
}

class DebuggerTest : public ManagerTest {};

TEST_F(DebuggerTest, TheInterstitialRowFollowsTheWaterfall) {
    EXPECT_FALSE(MediationDebugger::snapshot(0).managerLive);
    makeManager();
    initialise();
    MediationSnapshot s = MediationDebugger::snapshot(engine().realtimeSinceStartup());
    ASSERT_TRUE(s.managerLive);
    EXPECT_EQ(s.formats.size(), 7u);
    const DebuggerFormat* r = &row(s, "interstitial");
    // Only the H request is out at this point. Slots and tiers are indexed from the highest tier
    // down: 0 is H and 1 is M.
    EXPECT_EQ(r->current, 'H');
    EXPECT_EQ(r->status, "Loading");
    EXPECT_EQ(r->requests, 1);
    EXPECT_EQ(r->nextMedium, 1) << "the H request waits on the medium event";
    EXPECT_EQ(r->slots[0].unit, "H");
    EXPECT_LT(r->slots[0].age, 0) << "nothing has arrived";

    // Refusing request 0 makes the manager ask for M, which becomes request 1. Filling that one
    // ends the waterfall, so the count below is 2 and L is never asked for.
    noFill(0, "No fill here.");
    fill(1);
    // The age of the M slot is counted from its arrival; the tolerance below leaves room for the
    // frame that fill runs.
    runSeconds(2);
    s = MediationDebugger::snapshot(engine().realtimeSinceStartup());
    // Assigning to s replaced its list of formats, so the old row pointer must not be used again.
    r = &row(s, "interstitial");
    EXPECT_TRUE(r->tiers[1]);
    EXPECT_FALSE(r->tiers[0]);
    EXPECT_EQ(r->current, 'M');
    EXPECT_EQ(r->status, "Loaded");
    EXPECT_EQ(r->loaded, "ready yes");
    EXPECT_EQ(r->failed, "no");
    EXPECT_EQ(r->requests, 2);
    EXPECT_EQ(r->lastError, "No fill here.");
    EXPECT_EQ(r->slots[1].unit, "M");
    EXPECT_TRUE(r->slots[1].held);
    EXPECT_TRUE(r->slots[1].ready);
    EXPECT_NEAR(r->slots[1].age, 2, 0.1);
    EXPECT_FALSE(r->slots[0].held);
    EXPECT_EQ(s.policy, "off");

    // Newest first, each with the tier its line names.
    ASSERT_GE(s.timeline.size(), 3u);
    EXPECT_EQ(s.timeline[0].text, "GG >> Admob:iad:Loaded_M_Ecpm");
    EXPECT_EQ(s.timeline[0].tier, 'M');
    bool sawNoInventory = false;
    // rfind with position 0 is a prefix test, so the line may carry more text after the tier.
    for (const AdTimeline::Entry& e : s.timeline)
        if (e.text.rfind("GG >> Admob:iad:NoInventory_H_Ecpm", 0) == 0) sawNoInventory = e.tier == 'H';
    EXPECT_TRUE(sawNoInventory);
}

// Each row shows its own format's flags, and the first flag set, H before M
// before L, is the current tier (scripts may set more than one).
TEST_F(DebuggerTest, EachRowShowsItsOwnFlagsAndTheFirstSetIsCurrent) {
    makeManager();
    using Tiered = AdmobAdsManager::Tiered;
    using Tier = AdmobAdsManager::Tier;
    const std::pair<const char*, Tiered> rows[] = {
        {"interstitial", Tiered::Interstitial},       {"rewarded video", Tiered::RewardedVideo},
        {"rewarded interstitial", Tiered::RewardedInterstitial}, {"app-open", Tiered::AppOpen},
        {"small banner", Tiered::SmallBanner},        {"adaptive banner", Tiered::AdaptiveBanner},
        {"medium banner", Tiered::MediumBanner},
    };
    struct Flags {
        bool h, m, l;
        char current;
    };
    const Flags patterns[] = {{false, true, true, 'M'}, {true, false, true, 'H'}, {false, false, true, 'L'},
                              {false, false, false, '-'}, {true, true, true, 'H'}};
    for (auto [name, format] : rows) {
        for (const Flags& f : patterns) {
            for (const auto& [other, otherFormat] : rows) {  // every other row on its medium tier alone
                AdmobFormats::flag(otherFormat, Tier::High) = false;
                AdmobFormats::flag(otherFormat, Tier::Medium) = true;
                AdmobFormats::flag(otherFormat, Tier::Low) = false;
            }
            AdmobFormats::flag(format, Tier::High) = f.h;
            AdmobFormats::flag(format, Tier::Medium) = f.m;
            AdmobFormats::flag(format, Tier::Low) = f.l;
            const MediationSnapshot s = MediationDebugger::snapshot(engine().realtimeSinceStartup());
            const DebuggerFormat& r = row(s, name);
            EXPECT_EQ(r.current, f.current) << name;
            EXPECT_EQ(r.tiers[0], f.h) << name;
            EXPECT_EQ(r.tiers[1], f.m) << name;
            EXPECT_EQ(r.tiers[2], f.l) << name;
        }
    }
}

TEST_F(DebuggerTest, APendingPolicyRetryIsShownWithTheSecondsLeftAndTheCount) {
    AdPolicy::active() = AdPolicy{};
    AdPolicy::active().enabled = true;
    AdPolicy::active().retryJitter = 0;  // the first retry exactly 1 s after the failure
    makeManager();
    initialise();
    noFill(0);
    noFill(1);
    noFill(2);
    const double failedAt = engine().realtimeSinceStartup();
    MediationSnapshot s = MediationDebugger::snapshot(failedAt + 0.3);
    EXPECT_EQ(s.policy, "on: retry 2^n s up to 64 s +-0%, init when online yes, interstitials 60 s apart, "
                        "no app-open 30 s after a full-screen ad");
    EXPECT_EQ(row(s, "interstitial").failed, "yes");
    std::vector<std::string> retries;
    for (const std::string& line : s.manager)
        if (line.find(" retry in ") != std::string::npos) retries.push_back(line);
    EXPECT_EQ(retries, std::vector<std::string>{"interstitial retry in 0.7 s (1 in a row)"});
    AdPolicy::active() = AdPolicy{};
}

// A consent SDK that only answers what its status is.
class StatusOnlyConsent final : public sc::ConsentSdk {
public:
    sc::ConsentStatus status = sc::ConsentStatus::Unknown;
    bool formAvailable = false;
    void Update(const sc::ConsentRequestParameters&, ErrorCallback) override {}
    bool IsConsentFormAvailable() const override { return formAvailable; }
    sc::ConsentStatus GetConsentStatus() const override { return status; }
    void LoadConsentForm(FormCallback) override {}
    void ShowConsentForm(std::shared_ptr<sc::ConsentForm>, ErrorCallback) override {}
};

TEST(MediationDebuggerConsent, TheConsentLineNamesEachStatus) {
    StatusOnlyConsent consent;
    sc::ConsentSdk* before = sc::ConsentSdk::current();
    sc::ConsentSdk::setCurrent(&consent);
    struct Case {
        sc::ConsentStatus status;
        bool form;
        const char* line;
    } cases[] = {{sc::ConsentStatus::Unknown, false, "status unknown, form not available"},
                 {sc::ConsentStatus::NotRequired, false, "status not required, form not available"},
                 {sc::ConsentStatus::Required, true, "status required, form available"},
                 {sc::ConsentStatus::Obtained, true, "status obtained, form available"}};
    for (const Case& c : cases) {
        consent.status = c.status;
        consent.formAvailable = c.form;
        EXPECT_EQ(MediationDebugger::snapshot(0).consent, c.line);
    }
    sc::ConsentSdk::setCurrent(nullptr);
    EXPECT_EQ(MediationDebugger::snapshot(0).consent, "no consent SDK in this session");
    sc::ConsentSdk::setCurrent(before);
}

}  // namespace
