#include "game/ads/mediation_debugger.h"

#include <cstdio>

#include "engine/app/engine.h"
#include "engine/scene/reflection.h"
#include "game/ads/ad_policy.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/admob_formats.h"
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

private:
    // One row of the picture per format shown: what the format table does not say.
    struct Row {
        const char* name;
        Format record;
        M::Tiered tiered;
        AdLoadingStatus* status;
        std::string (*loaded)(M& m);
        std::string (*failed)(M& m);
        void (*slots)(M& m, const M::FormatRecord& rec, double now, DebuggerFormat& out);
    };
    static const Row (&rows())[7];
    static void managerLines(M& m, double now, MediationSnapshot& out);
    static DebuggerFormat format(M& m, const Row& row, double now);
    template <const auto& Slots>
    static void tierSlots(M& m, const M::FormatRecord& rec, double now, DebuggerFormat& out) {
        for (int t = 0; t < 3; ++t) out.slots[t] = slotOf(m.*Slots[static_cast<std::size_t>(t)], rec, t, now);
    }
    template <M::BannerKind K>
    static void bannerSlots(M& m, const M::FormatRecord& rec, double now, DebuggerFormat& out);
};

template <AdmobAdsManager::BannerKind K>
void MediationDebuggerReader::bannerSlots(M& m, const M::FormatRecord& rec, double now, DebuggerFormat& out) {
    const bool loaded = K == M::BannerKind::Small      ? M::isSmallBannerLoaded
                        : K == M::BannerKind::Adaptive ? m.isSmallAdaptiveBannerLoaded
                                                       : M::isMediumBannerLoaded;
    for (int t = 0; t < 3; ++t) {
        out.slots[t] = slotOf(m.bannerView(K, static_cast<Tier>(t)), rec, t, now);
        out.slots[t].ready = out.slots[t].held && out.slots[t].age >= 0 && loaded && out.current == "HML"[t];
    }
}

const MediationDebuggerReader::Row (&MediationDebuggerReader::rows())[7] {
    using K = M::BannerKind;
    static const Row kRows[7] = {
        {"interstitial", Format::Interstitial, M::Tiered::Interstitial, &M::iAdStatus,
         [](M& m) { return "ready " + yesNo(m.IsInterstitialAdReady()); },
         [](M& m) { return yesNo(m.isInterstitialADFailed); },
         tierSlots<AdmobFormats::kInterstitial>},
        {"rewarded video", Format::RewardedVideo, M::Tiered::RewardedVideo, &M::rAdStatus,
         [](M& m) { return "ready " + yesNo(m.IsRewardedAdReady()); }, [](M& m) { return yesNo(m.isRewardedAdFailed); },
         tierSlots<AdmobFormats::kRewardedVideo>},
        {"rewarded interstitial", Format::RewardedInterstitial, M::Tiered::RewardedInterstitial, &M::riAdStatus,
         [](M& m) {
             const bool loaded[3] = {m.rewardedInterstitialHighECPMLoaded, m.rewardedInterstitialMediumECPMLoaded,
                                     m.rewardedInterstitialLowECPMLoaded};
             return tierFlags(loaded);
         },
         [](M&) { return std::string("-"); },
         tierSlots<AdmobFormats::kRewardedInterstitial>},
        {"app-open", Format::AppOpen, M::Tiered::AppOpen, &M::aoAdStatus,
         [](M& m) {
             const bool loaded[3] = {m.appopenHighECPMLoaded, m.appopenMediumECPMLoaded, m.appopenLowECPMLoaded};
             return tierFlags(loaded);
         },
         [](M&) { return std::string("-"); },
         [](M& m, const M::FormatRecord& rec, double now, DebuggerFormat& out) {
             std::lock_guard lock(m.appOpenStore_->mutex);
             tierSlots<AdmobFormats::kAppOpen>(m, rec, now, out);
         }},
        {"small banner", Format::SmallBanner, M::Tiered::SmallBanner, &M::smallBannerStatus,
         [](M&) { return yesNo(M::isSmallBannerLoaded); }, [](M& m) { return yesNo(m.isSmallBannerFailed); },
         bannerSlots<K::Small>},
        {"adaptive banner", Format::AdaptiveBanner, M::Tiered::AdaptiveBanner, &M::smallAdaptiveBannerStatus,
         [](M& m) { return yesNo(m.isSmallAdaptiveBannerLoaded); }, [](M&) { return std::string("-"); },
         bannerSlots<K::Adaptive>},
        {"medium banner", Format::MediumBanner, M::Tiered::MediumBanner, &M::mediumBannerStatus,
         [](M&) { return yesNo(M::isMediumBannerLoaded); }, [](M& m) { return yesNo(m.isMediumBannerFailed); },
         bannerSlots<K::Medium>},
    };
    return kRows;
}

void MediationDebuggerReader::managerLines(M& m, double now, MediationSnapshot& out) {
    out.manager = {
        "initialised " + yesNo(m.isAdmobInitialized),
        "online " + yesNo(M::online()),
        std::string("AdTypes ") + (m.AdTypes == AdType::Ad ? "Ad" : "NoAd"),
        "ForeGroundedAD " + yesNo(m.ForeGroundedAD),
        "showing app-open " + yesNo(m.isShowingAppOpenAd),
        "canShowAppOpen " + yesNo(m.canShowAppOpen),
    };
    static const char* kWaterfalls[] = {"interstitial", "rewarded video", "rewarded interstitial", "app-open"};
    for (int w = 0; w < M::kWaterfallCount; ++w) {
        const M::WaterfallRetry& r = m.waterfallRetry(static_cast<M::Waterfall>(w));
        if (r.due < 0) continue;
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s retry in %.1f s (%d in a row)", kWaterfalls[w], r.due - now, r.failures);
        out.manager.push_back(buf);
    }
}

DebuggerFormat MediationDebuggerReader::format(M& m, const Row& row, double now) {
    const AdmobFormats::Row& tiers = AdmobFormats::row(row.tiered);
    DebuggerFormat r;
    r.name = row.name;
    for (int t = 0; t < 3; ++t) r.tiers[t] = *tiers.flags[static_cast<std::size_t>(t)];
    auto t = M::currentTier(row.tiered);
    r.current = !t ? '-' : *t == Tier::High ? 'H' : *t == Tier::Medium ? 'M' : 'L';
    r.status = row.status ? MediationDebugger::statusName(static_cast<int>(*row.status)) : "-";
    r.loaded = row.loaded(m);
    r.failed = row.failed(m);
    r.nextMedium = static_cast<int>(tiers.toMedium.size());
    r.nextLow = static_cast<int>(tiers.toLow.size());
    const M::FormatRecord& rec = m.formatRecord(row.record);
    r.requests = rec.requests;
    r.lastError = rec.lastError;
    row.slots(m, rec, now, r);
    return r;
}

void MediationDebuggerReader::manager(M& m, double now, MediationSnapshot& out) {
    out.managerLive = true;
    managerLines(m, now, out);
    for (const Row& row : rows()) out.formats.push_back(format(m, row, now));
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
