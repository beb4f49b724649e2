/*
 * Gathers the ad system's current state into one MediationSnapshot of names, texts, flags and
 * numbers. snapshot() is the entry point: it hands each ad manager that exists to
 * MediationDebuggerReader, then adds the consent state, the active policy and the timeline. The
 * reader turns private manager fields into rows, one per ad format, and slotOf() fills the high,
 * medium and low slots of each row. The time passed in has to come from the clock behind the
 * arrival and retry times, because ages and delays are differences against it.
 */
#include "game/ads/mediation_debugger.h"

#include <cstdio>

#include "engine/app/engine.h"
#include "engine/scene/reflection.h"
#include "game/ads/ad_policy.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/ads_script.h"
#include "platform/consent_sdk.h"

namespace {

using M = AdmobAdsManager;
using Tier = M::Tier;
using Format = M::Format;

std::string yesNo(bool b) { return b ? "yes" : "no"; }

// Takes the flags in the order high, medium, low: {true, false, true} gives "H yes M no L yes".
std::string tierFlags(const bool (&f)[3]) {
    return std::string("H ") + yesNo(f[0]) + " M " + yesNo(f[1]) + " L " + yesNo(f[2]);
}

// Describes one tier of a format; the tier indexes both the unit and the arrival time, so the ad
// passed in must belong to that same tier.
template <class Ad>
DebuggerSlot slotOf(const std::shared_ptr<Ad>& ad, const M::FormatRecord& rec, int tier, double now) {
    DebuggerSlot s;
    s.unit = rec.unit[tier];
    // A negative arrival means there is no arrival time, and the age is then -1 rather than a
    // difference. With now at 100, an arrival of 40 gives 60.
    s.age = rec.arrival[tier] < 0 ? -1 : now - rec.arrival[tier];
    s.held = ad != nullptr;
    // CanShowAd() is compiled only for types derived from sc::FullScreenAd. Other ad types keep
    // the slot's default here, and the banner loop sets ready itself.
    if constexpr (std::is_base_of_v<sc::FullScreenAd, Ad>) s.ready = ad && ad->CanShowAd();
    return s;
}

}  // namespace

// The table is indexed by the numeric value of AdLoadingStatus, so its order must follow that
// enum. A value outside 0 to 3 gives "?" instead of reading past the table.
const char* MediationDebugger::statusName(int status) {
    static const char* kNames[] = {"NotLoaded", "Loading", "Loaded", "NoInventory"};
    return status >= 0 && status < 4 ? kNames[status] : "?";
}

// Reads the manager's private state: a friend of both managers.
class MediationDebuggerReader {
public:
    // The class stays outside the unnamed namespace because the friend declaration in AdsScript
    // names the global class; one inside it would be a different type without access.
    static void manager(M& m, double now, MediationSnapshot& out);
    static void secondManager(AdsScript& s, MediationSnapshot& out);
};

void MediationDebuggerReader::manager(M& m, double now, MediationSnapshot& out) {
    out.managerLive = true;
    out.manager = {
        "initialised " + yesNo(m.isAdmobInitialized),
        "online " + yesNo(M::online()),
        std::string("AdTypes ") + (m.AdTypes == AdType::Ad ? "Ad" : "NoAd"),
        "ForeGroundedAD " + yesNo(m.ForeGroundedAD),
        "showing app-open " + yesNo(m.isShowingAppOpenAd),
        "canShowAppOpen " + yesNo(m.canShowAppOpen),
    };
    // Indexed by the value of M::Waterfall, so a new waterfall needs its name here at the same
    // position, or the loop below reads past the end.
    static const char* kWaterfalls[] = {"interstitial", "rewarded video", "rewarded interstitial", "app-open"};
    for (int w = 0; w < M::kWaterfallCount; ++w) {
        const M::WaterfallRetry& r = m.waterfallRetry(static_cast<M::Waterfall>(w));
        // A negative due time marks a waterfall with no retry scheduled, which gets no line. Due
        // at 112.5 with now at 100 and three failures prints "retry in 12.5 s (3 in a row)".
        if (r.due < 0) continue;
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s retry in %.1f s (%d in a row)", kWaterfalls[w], r.due - now, r.failures);
        out.manager.push_back(buf);
    }
    // Appends the part of a row that all formats share and returns it so the caller can fill its
    // slots. Finish those before calling row again: another push_back may move the elements and
    // leave the old reference dangling.
    auto row = [&](const char* name, Format f, bool h, bool md, bool l, AdLoadingStatus* status, std::string loaded,
                   std::string failed, int nextMedium, int nextLow) -> DebuggerFormat& {
        DebuggerFormat r;
        r.name = name;
        r.tiers[0] = h;
        r.tiers[1] = md;
        r.tiers[2] = l;
        auto t = M::currentTier(h, md, l);
        // An empty result from currentTier() becomes '-', which matches no letter in the banner
        // readiness test further down.
        r.current = !t ? '-' : *t == Tier::High ? 'H' : *t == Tier::Medium ? 'M' : 'L';
        r.status = status ? MediationDebugger::statusName(static_cast<int>(*status)) : "-";
        r.loaded = std::move(loaded);
        r.failed = std::move(failed);
        r.nextMedium = nextMedium;
        r.nextLow = nextLow;
        const M::FormatRecord& rec = m.formatRecord(f);
        r.requests = rec.requests;
        r.lastError = rec.lastError;
        out.formats.push_back(std::move(r));
        return out.formats.back();
    };
    const M::FormatRecord* rec;

    DebuggerFormat& inter = row("interstitial", Format::Interstitial, M::Interstitial_High, M::Interstitial_Medium,
                                 M::Interstitial_Low, &M::iAdStatus, "ready " + yesNo(m.IsInterstitialAdReady()),
                                 yesNo(m.isInterstitialADFailed), static_cast<int>(M::mediumECPM.size()),
                                 static_cast<int>(M::lowEcpm.size()));
    rec = &m.formatRecord(Format::Interstitial);
    inter.slots[0] = slotOf(m.interstitial, *rec, 0, now);
    inter.slots[1] = slotOf(m.interstitial2, *rec, 1, now);
    inter.slots[2] = slotOf(m.interstitial3, *rec, 2, now);

    DebuggerFormat& rv = row("rewarded video", Format::RewardedVideo, M::RewardVideo_High_ECPM, M::RewardVideo_Medium_Ecpm,
                              M::RewardVideo_Low_Ecpm, &M::rAdStatus, "ready " + yesNo(m.IsRewardedAdReady()),
                              yesNo(m.isRewardedAdFailed), static_cast<int>(M::RewardVideoMediumECPM.size()),
                              static_cast<int>(M::RewardVideoLowECPM.size()));
    rec = &m.formatRecord(Format::RewardedVideo);
    rv.slots[0] = slotOf(m.rewardBasedVideoHighEcpm, *rec, 0, now);
    rv.slots[1] = slotOf(m.rewardBasedVideoMediumEcpm, *rec, 1, now);
    rv.slots[2] = slotOf(m.rewardBasedVideoLowEcpm, *rec, 2, now);

    // This format reports loading per tier, so its loaded text lists three flags where the
    // interstitial and rewarded video rows give a single ready answer.
    const bool riLoaded[3] = {m.rewardedInterstitialHighECPMLoaded, m.rewardedInterstitialMediumECPMLoaded,
                              m.rewardedInterstitialLowECPMLoaded};
    DebuggerFormat& ri = row("rewarded interstitial", Format::RewardedInterstitial, M::RewardInterstitial_High_ECPM,
                              M::RewardInterstitial_Medium_Ecpm, M::RewardInterstitial_Low_Ecpm, &M::riAdStatus,
                              tierFlags(riLoaded), "-", static_cast<int>(M::RewardInterstitialMediumECPM.size()),
                              static_cast<int>(M::RewardInterstitialLowECPM.size()));
    rec = &m.formatRecord(Format::RewardedInterstitial);
    ri.slots[0] = slotOf(m.rewardedInterstitialAdHighECPM, *rec, 0, now);
    ri.slots[1] = slotOf(m.rewardedInterstitialAdMediumECPM, *rec, 1, now);
    ri.slots[2] = slotOf(m.rewardedInterstitialAdLowECPM, *rec, 2, now);

    const bool aoLoaded[3] = {m.appopenHighECPMLoaded, m.appopenMediumECPMLoaded, m.appopenLowECPMLoaded};
    DebuggerFormat& ao = row("app-open", Format::AppOpen, M::appOpen_High, M::appOpen_Medium, M::appOpen_Low,
                              &M::aoAdStatus, tierFlags(aoLoaded), "-", static_cast<int>(M::appOpenMediumECPM.size()),
                              static_cast<int>(M::appOpenLowECPM.size()));
    rec = &m.formatRecord(Format::AppOpen);
    {
        // Holding the store's mutex keeps code that takes the same mutex from swapping an ad
        // between these three reads. The block releases it before the banner rows are built.
        std::lock_guard lock(m.appOpenStore_->mutex);
        ao.slots[0] = slotOf(m.appOpenAdHigh, *rec, 0, now);
        ao.slots[1] = slotOf(m.appOpenAdMedium, *rec, 1, now);
        ao.slots[2] = slotOf(m.appOpenAdLow, *rec, 2, now);
    }

    struct BannerRow {
        const char* name;
        Format f;
        M::BannerKind k;
        AdLoadingStatus* status;
        bool loaded;
        std::string failed;
        int nextMedium, nextLow;
    };
    // The adaptive banner passes "-" for its failed text, while the other two report a failed
    // flag.
    const BannerRow banners[] = {
        {"small banner", Format::SmallBanner, M::BannerKind::Small, &M::smallBannerStatus, M::isSmallBannerLoaded,
         yesNo(m.isSmallBannerFailed), static_cast<int>(M::SmallBannerMediumECPM.size()),
         static_cast<int>(M::SmallBannerLowEcpm.size())},
        {"adaptive banner", Format::AdaptiveBanner, M::BannerKind::Adaptive, &M::smallAdaptiveBannerStatus,
         m.isSmallAdaptiveBannerLoaded, "-", static_cast<int>(M::SmallAdaptivebannerMediumEcpm.size()),
         static_cast<int>(M::SmallAdaptivebannerLowEcpm.size())},
        {"medium banner", Format::MediumBanner, M::BannerKind::Medium, &M::mediumBannerStatus, M::isMediumBannerLoaded,
         yesNo(m.isMediumBannerFailed), static_cast<int>(M::MediumbannerMediumEcpm.size()),
         static_cast<int>(M::MediumbannerLowEcpm.size())},
    };
    for (const BannerRow& b : banners) {
        DebuggerFormat& r = row(b.name, b.f, M::bannerFlag(b.k, Tier::High), M::bannerFlag(b.k, Tier::Medium),
                                 M::bannerFlag(b.k, Tier::Low), b.status, yesNo(b.loaded), b.failed, b.nextMedium,
                                 b.nextLow);
        rec = &m.formatRecord(b.f);
        for (int t = 0; t < 3; ++t) {
            r.slots[t] = slotOf(m.bannerView(b.k, static_cast<Tier>(t)), *rec, t, now);
            // One loaded flag covers the whole banner kind, so only the slot of the current tier
            // can count as ready, and only if it holds a view with an arrival time. With current
            // 'M' and the flag set, only t = 1 can pass, since "HML"[1] is 'M'.
            r.slots[t].ready = r.slots[t].held && r.slots[t].age >= 0 && b.loaded && r.current == "HML"[t];
        }
    }
}

void MediationDebuggerReader::secondManager(AdsScript& s, MediationSnapshot& out) {
    out.secondManagerLive = true;
    // Every switch of the scene, as the reflection knows them.
    const sc::TypeInfo& type = sc::TypeRegistry::instance().get<AdsScript>();
    // Walking the registered fields means a newly registered bool or int switch shows up here
    // without a change to this function. Lists and other kinds are skipped.
    for (const sc::FieldInfo& f : type.fields) {
        if (f.kind != sc::FieldKind::Bool && f.kind != sc::FieldKind::Int) continue;
        if (f.isList) continue;
        sc::Value v = f.get(&s, 0);
        if (const bool* b = std::get_if<bool>(&v)) out.switches.push_back({f.name, yesNo(*b)});
        else if (const int* i = std::get_if<int>(&v)) out.switches.push_back({f.name, std::to_string(*i)});
    }
    // AdsScript keeps loaded flags for the interstitial and rewarded placements only, so the
    // banner's state is "-".
    out.placements = {
        {"interstitial", s._adUnitId, s.Vidro_Inter_Loaded ? "loaded" : "not loaded", std::nullopt},
        {"rewarded", s._adUnitId_RewardedAds, s.Vidro_Reward_Loaded ? "loaded" : "not loaded", std::nullopt},
        {"banner", s._adUnitId_Banner, "-", std::nullopt},
    };
}

// A manager whose instance handle yields null is skipped, so its live flag and its section keep
// their defaults. Consent, policy and timeline are filled in either way.
MediationSnapshot MediationDebugger::snapshot(double now) {
    MediationSnapshot out;
    if (M* m = M::instance.get()) MediationDebuggerReader::manager(*m, now, out);
    if (AdsScript* s = AdsScript::instance.get()) MediationDebuggerReader::secondManager(*s, out);
    if (sc::ConsentSdk* c = sc::ConsentSdk::current()) {
        static const char* kStatus[] = {"unknown", "not required", "required", "obtained"};
        int st = static_cast<int>(c->GetConsentStatus());
        // The consent status indexes kStatus by its numeric value, with "?" for one outside the
        // table.
        out.consent = std::string("status ") + (st >= 0 && st < 4 ? kStatus[st] : "?") + ", form " +
                      (c->IsConsentFormAvailable() ? "available" : "not available");
    } else {
        out.consent = "no consent SDK in this session";
    }
    out.policy = AdPolicy::active().describe();
    out.timeline = AdTimeline::newestFirst();
    return out;
}
