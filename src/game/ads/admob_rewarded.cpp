// Rewarded videos and rewarded interstitials of the ad manager. Both are asked
// for on demand through the three tiers, and both pay through the callback the
// caller hands to the show: the latest one is kept in NotifyReward and called
// when the SDK reports the reward, and only while the shown tier is still the
// current one. Neither kind of ad is destroyed; the next load of a tier replaces it.
#include <array>

#include "game/ads/ad_timeline.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/admob_ga_helper.h"
#include "game/ads/admob_formats.h"
#include "game/ads/admob_manager_internal.h"
#include "game/ads/constantss.h"
#include "game/analytics/game_events.h"

namespace {

using Log = AdmobAdsManager::Logging;
using E = AdmobGAEvents;
using Kind = AdmobAdsManager::RewardKind;
using Tier = AdmobAdsManager::Tier;

void ga(AdmobGAEvents e) { AdmobGA_Helper::GA_Log(e); }

// Log texts and events of one tier, shared by both kinds of rewarded ad so that the code below is
// written once. As with interstitials, loadedWithResponse, failedToLoad and noInventory are
// prefixes that get the response or error text appended.
struct RewardTierText {
    const char* loadRequest;
    E requestEvent;
    const char* loadedWithResponse;
    const char* loaded;
    E loadedEvent;
    const char* failedToLoad;
    const char* noInventory;
    E noInventoryEvent;
    const char* displayed;
    E displayedEvent;
    const char* showCall;
    E showEvent;
    const char* willDisplay;
    // Logged for every reward the SDK reports, while giveReward and rewardEvent are written only
    // if the shown tier is still current.
    const char* granted;
    const char* giveReward;
    E rewardEvent;
};

// Every tier of both kinds reports a close, or a failure to show, under these.
constexpr const char* kClosedLine = "GG >> Admob:rad:Closed_H_Ecpm";
constexpr E kClosedEvent = E::RewardedAdClosed_H_ECPM;

// Rows are in the order High, Medium, Low because text() indexes them by the tier's value; kInter
// below follows the same order.
const std::array<RewardTierText, 3> kVideo = {{
    {"GG >> Admob:rad:LoadRequest_H_Ecpm", E::LoadRewardedAd_H_Ecpm, "RewardVideo_High_ECPM ad loaded with response : ",
     "GG >> Admob:rad:Loaded_H_Ecpm", E::RewardedAdLoaded_H_Ecpm,
     "RewardVideo_High_ECPM ad failed to load an ad with error : ", "GG >> Admob:rad:NoInventory_H_Ecpm :: ",
     E::RewardedAdNoInventory_H_ECPM, "GG >> Admob:rad:Displayed_H_Ecpm", E::RewardedAdDisplayed_H_Ecpm,
     "GG >> Admob:rad:ShowCall_H_Ecpm", E::ShowRewardedAd_H_Ecpm, "GG >> Admob:rad:WillDisplay_H_Ecpm",
     "Rewarded Granted", "GG >> give reward to user after watching rAd_H_Ecpm", E::RewardedAdReward_H_ECPM},
    {"GG >> Admob:rad:LoadRequest_M_Ecpm", E::LoadRewardedAd_M_Ecpm,
     "RewardVideo_Medium_Ecpm ad loaded with response : ", "GG >> Admob:rad:Loaded_M_Ecpm", E::RewardedAdLoaded_M_Ecpm,
     "RewardVideo_Medium_Ecpm ad failed to load an ad with error : ", "GG >> Admob:rad:NoInventory_M_Ecpm :: ",
     E::RewardedAdNoInventory_M_ECPM, "GG >> Admob:rad:Displayed_M_Ecpm", E::RewardedAdDisplayed_M_Ecpm,
     "GG >> Admob:rad:ShowCall_M_Ecpm", E::ShowRewardedAd_M_Ecpm, "GG >> Admob:rad:WillDisplay_M_Ecpm",
     "Rewarded Granted", "GG >> give reward to user after watching rAd_M_Ecpm", E::RewardedAdReward_M_ECPM},
    {"GG >> Admob:rad:LoadRequest_L_Ecpm", E::LoadRewardedAd_L_Ecpm, "RewardVideo_Low_Ecpm ad loaded with response : ",
     "GG >> Admob:rad:Loaded_L_Ecpm", E::RewardedAdLoaded_L_Ecpm,
     "RewardVideo_Low_Ecpm ad failed to load an ad with error : ", "GG >> Admob:rad:NoInventory_L_Ecpm :: ",
     E::RewardedAdNoInventory_L_ECPM, "GG >> Admob:rad:Displayed_L_ecpm", E::RewardedAdDisplayed_L_Ecpm,
     "GG >> Admob:rad:ShowCall_L_Ecpm", E::ShowRewardedAd_L_Ecpm, "GG >> Admob:rad:WillDisplay_L_Ecpm",
     "Rewarded Granted", "GG >> give reward to user after watching rAd_L_Ecpm", E::RewardedAdReward_L_ECPM},
}};

// The rewarded interstitial reports its loads and failures under the video's events.
const std::array<RewardTierText, 3> kInter = {{
    {"GG >> Admob:riad:LoadRequest_H_Ecpm", E::LoadRewardedInterstitialAd_H_ECPM,
     "RewardInterstitial_High_ECPM ad loaded with response : ", "GG >> Admob:riad:Loaded_H_Ecpm",
     E::RewardedAdLoaded_H_Ecpm, "RewardInterstitial_High_ECPM ad failed to load an ad with error : ",
     "GG >> Admob:riad:NoInventory_H_Ecpm :: ", E::RewardedAdNoInventory_H_ECPM, "GG >> Admob:riad:Displayed_H_Ecpm",
     E::RewardedInterstitialAdDisplayed_H_ECPM, "GG >> Admob:riad:ShowCall_H_Ecpm",
     E::ShowRewardedInterstitialAd_H_ECPM, "GG >> Admob:riad:WillDisplay_H_Ecpm", "RewardInterstitial_High_ECPM Granted",
     "GG >> give reward to user after watching riAd_H_Ecpm", E::ShowRewardedInterstitialAd_H_ECPM},
    {"GG >> Admob:riad:LoadRequest_M_Ecpm", E::LoadRewardedInterstitialAd_M_ECPM,
     "RewardInterstitial_Medium_Ecpm ad loaded with response : ", "GG >> Admob:riad:Loaded_M_Ecpm",
     E::RewardedAdLoaded_M_Ecpm, "RewardInterstitial_Medium_Ecpm ad failed to load an ad with error : ",
     "GG >> Admob:riad:NoInventory_M_Ecpm :: ", E::RewardedAdNoInventory_M_ECPM, "GG >> Admob:riad:Displayed_M_Ecpm",
     E::RewardedInterstitialAdDisplayed_M_ECPM, "GG >> Admob:riad:ShowCall_M_Ecpm",
     E::ShowRewardedInterstitialAd_M_ECPM, "GG >> Admob:riad:WillDisplay_M_Ecpm",
     "RewardInterstitial_Medium_Ecpm Granted", "GG >> give reward to user after watching riAd_M_Ecpm",
     E::ShowRewardedInterstitialAd_M_ECPM},
    {"GG >> Admob:riad:LoadRequest_L_Ecpm", E::LoadRewardedInterstitialAd_L_ECPM,
     "RewardInterstitial_Low_Ecpm ad loaded with response : ", "GG >> Admob:riad:Loaded_L_Ecpm",
     E::RewardedAdLoaded_L_Ecpm, "RewardInterstitial_Low_Ecpm ad failed to load an ad with error : ",
     "GG >> Admob:riad:NoInventory_L_Ecpm :: ", E::RewardedAdNoInventory_L_ECPM, "GG >> Admob:riad:Displayed_L_Ecpm",
     E::RewardedInterstitialAdDisplayed_L_ECPM, "GG >> Admob:riad:ShowCall_L_Ecpm",
     E::ShowRewardedInterstitialAd_L_ECPM, "GG >> Admob:riad:WillDisplay_L_Ecpm", "RewardInterstitial_Low_Ecpm Granted",
     "GG >> give reward to user after watching riAd_L_Ecpm", E::ShowRewardedInterstitialAd_L_ECPM},
}};

// A kind other than Video selects the interstitial table. The tier is used as an index without a
// range check.
const RewardTierText& text(Kind k, Tier t) {
    return (k == Kind::Video ? kVideo : kInter)[static_cast<std::size_t>(t)];
}

// Empty when a load failed without giving an error.
std::string errorText(const std::optional<sc::LoadAdError>& error) { return error ? error->ToString() : std::string(); }

// Runs `fn` on the next-tier event of `kind` that leads to `next` (Medium or Low).
template <class Fn>
void withEvent(Kind kind, Tier next, Fn fn) {
    using M = AdmobAdsManager;
    // Any tier other than Medium is taken as Low, so High must not be passed: nothing leads to
    // High. The events are static members, shared by all managers, so a callback must say which
    // manager it belongs to. fn receives the event together with the load method that a raise
    // should start.
    const bool medium = next == Tier::Medium;
    if (kind == Kind::Video) {
        if (medium) fn(M::RewardVideoMediumECPM, &M::LoadRewardedVideo);
        else fn(M::RewardVideoLowECPM, &M::LoadRewardedVideo);
    } else {
        if (medium) fn(M::RewardInterstitialMediumECPM, &M::LoadRewardedInterstitial);
        else fn(M::RewardInterstitialLowECPM, &M::LoadRewardedInterstitial);
    }
}

}  // namespace

// ---------------------------------------------------------------- per-kind state

bool& AdmobAdsManager::rewardedFlag(RewardKind k, Tier t) {
    return AdmobFormats::flag(tiered(k), t);
}

// Each kind has its own status, so a pending video load does not hold up a rewarded interstitial.
AdLoadingStatus& AdmobAdsManager::rewardedStatus(RewardKind k) { return k == RewardKind::Video ? rAdStatus : riAdStatus; }

sc::FullScreenAd* AdmobAdsManager::rewardedSlot(RewardKind k, Tier t) {
    if (k == RewardKind::Video) return AdmobFormats::slot(*this, AdmobFormats::kRewardedVideo, t).get();
    return AdmobFormats::slot(*this, AdmobFormats::kRewardedInterstitial, t).get();
}

void AdmobAdsManager::resetRewardedTier(RewardKind k) {
    if (k == RewardKind::Video) resetRewardedVideoTier();
    else resetRewardedInterstitialTier();
}

// Arranges for a failure of the tier above to start the load of the next one. The callback pairs a
// handle to this manager with the kind's load method, so for a video and Medium it ends up calling
// LoadRewardedVideo.
void AdmobAdsManager::subscribeRewardedNext(RewardKind k, Tier next) {
    withEvent(k, next, [this](auto& event, void (AdmobAdsManager::*load)()) {
        using Callback = typename std::decay_t<decltype(event)>::List::value_type;
        event.subscribe(Callback{sc::Handle<AdmobAdsManager>(this), load});
    });
}

// Builds the same handle and method pair as subscribeRewardedNext instead of keeping a token; the
// two must stay alike or the subscription would not be found.
void AdmobAdsManager::unsubscribeRewardedNext(RewardKind k, Tier next) {
    withEvent(k, next, [this](auto& event, void (AdmobAdsManager::*load)()) {
        using Callback = typename std::decay_t<decltype(event)>::List::value_type;
        event.unsubscribe(Callback{sc::Handle<AdmobAdsManager>(this), load});
    });
}

// Raises only when someone is subscribed. The load method that withEvent supplies is not needed
// here, so its parameter has no name.
void AdmobAdsManager::raiseRewardedNext(RewardKind k, Tier next) {
    withEvent(k, next, [](auto& event, void (AdmobAdsManager::*)()) {
        if (!event.empty()) event.raise();
    });
}

// ---------------------------------------------------------------- readiness

bool AdmobAdsManager::IsRewardedAdReady() {
    // With neither High nor Medium set, this looks at Low, even if no flag is set at all. Only
    // that one slot is examined: with Medium current, a showable High ad does not make this true.
    Tier t = RewardVideo_High_ECPM ? Tier::High : RewardVideo_Medium_Ecpm ? Tier::Medium : Tier::Low;
    const sc::FullScreenAd* ad = rewardedSlot(RewardKind::Video, t);
    return ad && ad->CanShowAd();
}

// Works from the three Loaded gates instead of the tier flags. The first tier, from High down,
// that has both an ad and an open gate decides the answer: if High qualifies but its ad cannot be
// shown, the result is false and Medium is not examined.
bool AdmobAdsManager::IsRewardedInterstitialAdReady() {
    const bool gates[] = {rewardedInterstitialHighECPMLoaded, rewardedInterstitialMediumECPMLoaded,
                          rewardedInterstitialLowECPMLoaded};
    for (Tier t : {Tier::High, Tier::Medium, Tier::Low}) {
        const sc::FullScreenAd* ad = rewardedSlot(RewardKind::Interstitial, t);
        if (ad && gates[static_cast<int>(t)]) return ad->CanShowAd();
    }
    return false;
}

// ---------------------------------------------------------------- loads

void AdmobAdsManager::LoadRewardedVideo() {
    if (!isAdmobInitialized || IsRewardedAdReady() || rAdStatus == AdLoadingStatus::Loading ||
        Constantss::adsRemoteConfigStatus == "0" || AdTypes != AdType::Ad || isRewardedAdFailed || !online() ||
        !sc::MobileAdsSdk::current())
        return;
    auto t = currentTier(Tiered::RewardedVideo);
    if (!t) return;
    const RewardTierText& r = text(RewardKind::Video, *t);
    switch (*t) {
        case Tier::High:
            subscribeRewardedNext(RewardKind::Video, Tier::Medium);
            unsubscribeRewardedNext(RewardKind::Video, Tier::Low);
            Log::Log(r.loadRequest);
            ga(r.requestEvent);
            rAdStatus = AdLoadingStatus::Loading;
            break;
        case Tier::Medium:
            unsubscribeRewardedNext(RewardKind::Video, Tier::Medium);
            subscribeRewardedNext(RewardKind::Video, Tier::Low);
            rAdStatus = AdLoadingStatus::Loading;
            Log::Log(r.loadRequest);
            ga(r.requestEvent);
            break;
        case Tier::Low:
            Log::Log(r.loadRequest);
            ga(r.requestEvent);
            rAdStatus = AdLoadingStatus::Loading;
            break;
    }
    requestRewarded(RewardKind::Video, *t);
}

void AdmobAdsManager::LoadRewardedInterstitial() {
    if (!isAdmobInitialized || IsRewardedInterstitialAdReady() || riAdStatus == AdLoadingStatus::Loading ||
        Constantss::adsRemoteConfigStatus == "0" || !online() || !sc::MobileAdsSdk::current())
        return;
    auto t = currentTier(Tiered::RewardedInterstitial);
    if (!t) return;
    const RewardTierText& r = text(RewardKind::Interstitial, *t);
    if (*t == Tier::High) {
        subscribeRewardedNext(RewardKind::Interstitial, Tier::Medium);
        unsubscribeRewardedNext(RewardKind::Interstitial, Tier::Low);
    } else if (*t == Tier::Medium) {
        unsubscribeRewardedNext(RewardKind::Interstitial, Tier::Medium);
        subscribeRewardedNext(RewardKind::Interstitial, Tier::Low);
    }
    Log::Log(r.loadRequest);
    ga(r.requestEvent);
    riAdStatus = AdLoadingStatus::Loading;
    requestRewarded(RewardKind::Interstitial, *t);
}

// Sends the request for either kind. The callers must have checked that the SDK exists and set the
// status to Loading. The two branches differ in the SDK call and the ad type, which is why the
// results arrive in two typed handlers.
void AdmobAdsManager::requestRewarded(RewardKind k, Tier t) {
    sc::MobileAdsSdk* sdk = sc::MobileAdsSdk::current();
    using Error = std::optional<sc::LoadAdError>;
    const std::string& unit = rewardedUnit(k, t);
    noteRequest(rewardedFormat(k), t, unit);
    if (k == RewardKind::Video) {
        // The captured tier travels with the request, so a late result is stored in the slot it
        // was asked for and judged against that tier's flag. The handler runs on the game thread,
        // not where the SDK reports.
        sdk->LoadRewarded(unit, sc::AdRequest{},
                          onGameThreadDo<std::shared_ptr<sc::RewardedAd>, Error>(
                              [t](AdmobAdsManager& m, std::shared_ptr<sc::RewardedAd> ad, Error error) {
                                  m.OnRewardedVideoLoaded(t, std::move(ad), std::move(error));
                              }));
        return;
    }
    sdk->LoadRewardedInterstitial(unit, sc::AdRequest{},
                                  onGameThreadDo<std::shared_ptr<sc::RewardedInterstitialAd>, Error>(
                                      [t](AdmobAdsManager& m, std::shared_ptr<sc::RewardedInterstitialAd> ad, Error error) {
                                          m.OnRewardedInterstitialLoaded(t, std::move(ad), std::move(error));
                                      }));
}

// Returns a reference into ADMOB_ID, so the caller must copy it to keep it past a change of the
// configuration.
const std::string& AdmobAdsManager::rewardedUnit(RewardKind k, Tier t) const {
    if (k == RewardKind::Video)
        return t == Tier::High     ? ADMOB_ID.ADMOB_REWARDED_AD_ID_High_ECPM
               : t == Tier::Medium ? ADMOB_ID.ADMOB_REWARDED_AD_ID_Medium_ECPM
                                   : ADMOB_ID.ADMOB_REWARDED_AD_ID_Low_ECPM;
    return t == Tier::High     ? ADMOB_ID.ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM
           : t == Tier::Medium ? ADMOB_ID.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM
                               : ADMOB_ID.ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM;
}

// ---------------------------------------------------------------- load results

void AdmobAdsManager::OnRewardedVideoLoaded(Tier t, std::shared_ptr<sc::RewardedAd> ad,
                                            std::optional<sc::LoadAdError> error) {
    if (ad && !error) {
        AdmobFormats::slot(*this, AdmobFormats::kRewardedVideo, t) = ad;
    }
    onRewardedResult(RewardKind::Video, t, ad, error);
    if (!ad || error) return;
    switch (t) {
        case Tier::High: RegisterH_RewardEventHandlers(ad); break;
        case Tier::Medium: RegisterM_RewardEventHandlers(ad); break;
        case Tier::Low: RegisterS_RewardEventHandlers(ad); break;
    }
}

void AdmobAdsManager::OnRewardedInterstitialLoaded(Tier t, std::shared_ptr<sc::RewardedInterstitialAd> ad,
                                                   std::optional<sc::LoadAdError> error) {
    if (ad && !error) {
        AdmobFormats::slot(*this, AdmobFormats::kRewardedInterstitial, t) = ad;
    }
    onRewardedResult(RewardKind::Interstitial, t, ad, error);
    if (!ad || error) return;
    switch (t) {
        case Tier::High: RegisterH_RewardInterEventHandlers(ad); break;
        case Tier::Medium: RegisterM_RewardInterEventHandlers(ad); break;
        case Tier::Low: RegisterS_RewardInterEventHandlers(ad); break;
    }
}

// What both kinds do with a result, once a received ad sits in its slot.
void AdmobAdsManager::onRewardedResult(RewardKind k, Tier t, const std::shared_ptr<sc::FullScreenAd>& ad,
                                       const std::optional<sc::LoadAdError>& error) {
    const RewardTierText& r = text(k, t);
    if (ad && !error) {
        Log::Log(r.loadedWithResponse + ad->GetResponseInfo());
        noteArrival(rewardedFormat(k), t);
        if (!rewardedFlag(k, t)) return;
        if (t == Tier::High) unsubscribeRewardedNext(k, Tier::Medium);
        if (t == Tier::Medium) unsubscribeRewardedNext(k, Tier::Low);
        rewardedStatus(k) = AdLoadingStatus::Loaded;
        waterfallFilled(k == RewardKind::Video ? Waterfall::RewardedVideo : Waterfall::RewardedInterstitial);
        Log::Log(r.loaded);
        ga(r.loadedEvent);
        setTier(tiered(k), t);
        return;
    }
    const std::string why = errorText(error);
    Log::Log(r.failedToLoad + why);
    noteError(rewardedFormat(k), why);
    if (!rewardedFlag(k, t)) return;
    rewardedStatus(k) = AdLoadingStatus::NoInventory;
    Log::Log(r.noInventory + why);
    ga(r.noInventoryEvent);
    switch (t) {
        case Tier::High:
            rewardedFlag(k, Tier::High) = false;
            rewardedFlag(k, Tier::Medium) = true;
            raiseRewardedNext(k, Tier::Medium);
            break;
        case Tier::Medium:
            rewardedFlag(k, Tier::Medium) = false;
            rewardedFlag(k, Tier::Low) = true;
            raiseRewardedNext(k, Tier::Low);
            break;
        case Tier::Low:
            resetRewardedTier(k);
            if (k == RewardKind::Video) isRewardedAdFailed = true;
            scheduleWaterfallRetry(k == RewardKind::Video ? Waterfall::RewardedVideo : Waterfall::RewardedInterstitial);
            break;
    }
}

// ---------------------------------------------------------------- show-time events

void AdmobAdsManager::RegisterH_RewardEventHandlers(const std::shared_ptr<sc::RewardedAd>& ad) {
    // This and the next five methods only fix the kind and the tier. They dereference the ad
    // without a test, so the pointer must not be null; the load handlers return before this point
    // on a null ad.
    registerRewardedEventHandlers(RewardKind::Video, Tier::High, *ad);
}
void AdmobAdsManager::RegisterM_RewardEventHandlers(const std::shared_ptr<sc::RewardedAd>& ad) {
    registerRewardedEventHandlers(RewardKind::Video, Tier::Medium, *ad);
}
// As with interstitials, the S variants stand for the Low tier.
void AdmobAdsManager::RegisterS_RewardEventHandlers(const std::shared_ptr<sc::RewardedAd>& ad) {
    registerRewardedEventHandlers(RewardKind::Video, Tier::Low, *ad);
}
void AdmobAdsManager::RegisterH_RewardInterEventHandlers(const std::shared_ptr<sc::RewardedInterstitialAd>& ad) {
    registerRewardedEventHandlers(RewardKind::Interstitial, Tier::High, *ad);
}
void AdmobAdsManager::RegisterM_RewardInterEventHandlers(const std::shared_ptr<sc::RewardedInterstitialAd>& ad) {
    registerRewardedEventHandlers(RewardKind::Interstitial, Tier::Medium, *ad);
}
void AdmobAdsManager::RegisterS_RewardInterEventHandlers(const std::shared_ptr<sc::RewardedInterstitialAd>& ad) {
    registerRewardedEventHandlers(RewardKind::Interstitial, Tier::Low, *ad);
}

// Attaches one set of callbacks to an ad of either kind. The kind and tier are copied into them,
// and the reference to the ad is not kept beyond this call. Everything except the empty click
// callback is posted to the game thread and dropped if the manager is gone.
void AdmobAdsManager::registerRewardedEventHandlers(RewardKind k, Tier t, sc::FullScreenAd& ad) {
    auto on = [this, k, t](bool impression) {
        // One flag tells the two uses apart: true for an impression, false for a close.
        return onGameThreadDo<>([k, t, impression](AdmobAdsManager& m) { m.OnRewardedShowEvent(k, t, impression); });
    };
    sc::FullScreenContentEvents events;
    events.OnAdImpressionRecorded = on(true);
    events.OnAdClicked = [] {};
    events.OnAdFullScreenContentClosed = on(false);
    // A failed show also lets go of ForeGroundedAD: the app never left, so no return clears it.
    events.OnAdFullScreenContentFailed = onGameThreadDo<sc::AdError>([k, t](AdmobAdsManager& m, sc::AdError) {
        // Done here and not in OnRewardedShowEvent, which returns early when the tier is no longer
        // current and would then leave the mark set.
        m.ForeGroundedAD = false;
        m.OnRewardedShowEvent(k, t, false);
    });
    // The unit is copied, so the revenue report keeps the id the ad was registered with. The
    // format below can stay a plain pointer because it refers to a string literal.
    const std::string unit = rewardedUnit(k, t);
    const char* format = k == RewardKind::Video ? "rewarded" : "rewarded_interstitial";
    events.OnAdPaid = onGameThreadDo<sc::AdValue>([unit, format](AdmobAdsManager&, sc::AdValue v) {
        reportAdRevenue(game_events::kPlatformAdmob, format, unit, v.valueMicros, v.currencyCode);
    });
    ad.SetEvents(std::move(events));
}

// An impression, a close and a failure to show do the same, with their own line.
void AdmobAdsManager::OnRewardedShowEvent(RewardKind k, Tier t, bool impression) {
    // Nothing is done for a tier that is no longer current. A close that arrives after
    // OnRewardEarned has moved the flags away from the shown tier therefore writes no line and no
    // event.
    if (!rewardedFlag(k, t)) return;
    if (t == Tier::High) unsubscribeRewardedNext(k, Tier::Medium);
    if (t == Tier::Medium) unsubscribeRewardedNext(k, Tier::Low);
    // The ad is used up, so neither Loading nor Loaded may remain; a new load can then pass its
    // status test.
    rewardedStatus(k) = AdLoadingStatus::NotLoaded;
    const RewardTierText& r = text(k, t);
    Log::Log(impression ? r.displayed : kClosedLine);
    ga(impression ? r.displayedEvent : kClosedEvent);
}

// ---------------------------------------------------------------- shows

void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate callback) {
    // When this test stops the show, the callback is dropped without being called or stored, and
    // an earlier NotifyReward stays in place.
    if (!isAdmobInitialized || AdTypes != AdType::Ad) return;
    showRewarded(RewardKind::Video, std::move(callback));
}

// Passes straight on, without the initialization and ad type tests that the video makes.
void AdmobAdsManager::ShowRewardedInterstitialAd(RewardUserDelegate callback) {
    showRewarded(RewardKind::Interstitial, std::move(callback));
}

void AdmobAdsManager::showRewarded(RewardKind k, RewardUserDelegate callback) {
    auto t = currentTier(tiered(k));
    if (!t) return;
    const RewardTierText& r = text(k, *t);
    Log::Log(r.showCall);
    NotifyReward = std::move(callback);
    ga(r.showEvent);
    sc::FullScreenAd* ad = rewardedSlot(k, *t);
    if (!ad || !ad->CanShowAd()) return;
    Log::Log(r.willDisplay);
    ForeGroundedAD = true;
    Tier shown = *t;
    auto onReward = onGameThreadDo<sc::Reward>([k, shown](AdmobAdsManager& m, sc::Reward) { m.OnRewardEarned(k, shown); });
    if (k == RewardKind::Video) {
        AdmobFormats::slot(*this, AdmobFormats::kRewardedVideo, shown)->Show(std::move(onReward));
    } else {
        AdmobFormats::slot(*this, AdmobFormats::kRewardedInterstitial, shown)->Show(std::move(onReward));
    }
}

// Pays out a reward on the game thread, then puts the tiers of that kind back to their start. The
// reset comes last, so while the callback runs the flags still name the shown tier.
void AdmobAdsManager::OnRewardEarned(RewardKind k, Tier shown) {
    const RewardTierText& r = text(k, shown);
    Log::Log(r.granted);
    // If another tier has become current since the show, the grant is logged but the callback is
    // not called.
    if (!rewardedFlag(k, shown)) return;
    if (shown == Tier::Medium) unsubscribeRewardedNext(k, Tier::Low);
    Log::Log(r.giveReward);
    // A copy: the callback may start another rewarded show, which replaces NotifyReward.
    if (RewardUserDelegate pay = NotifyReward) pay();
    // An empty callback is skipped, but this event is logged all the same, so it counts rewards
    // reported for the current tier and not callbacks run.
    ga(r.rewardEvent);
    if (shown == Tier::High) unsubscribeRewardedNext(k, Tier::Medium);
    // Once this has moved the flags, a second report for the same show is stopped by the flag test
    // above, unless the reset leads back to the shown tier.
    resetRewardedTier(k);
}

// Shows one ad at most: the video if it is ready, otherwise the rewarded interstitial. The
// callback is moved in exactly one branch, and when neither kind is ready it is discarded without
// a call.
void AdmobAdsManager::ShowBothRewardedVideoAd(RewardUserDelegate callback) {
    if (IsRewardedAdReady()) {
        // A ready ad is not yet a shown one: ShowRewardedVideo makes its own tests and may return
        // without showing, and the interstitial is not tried in that case.
        ShowRewardedVideo(std::move(callback));
        Log::Log("If ShowVideo Ad");
    } else if (IsRewardedInterstitialAdReady()) {
        ShowRewardedInterstitialAd(std::move(callback));
        Log::Log("Else If ShowVideo Ad");
    } else {
        Log::Log("else ShowVideo Ad");
    }
}
