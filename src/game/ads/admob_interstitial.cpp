// Interstitials of the ad manager: the three-tier load, the show call with its
// 0.05 s reload, the show-time events, the direct low-tier request, and the video
// interstitial operations the manager keeps but never fills.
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

void ga(AdmobGAEvents e) { AdmobGA_Helper::GA_Log(e); }

// Lines and events of one interstitial tier.
struct InterTier {
    const char* loadRequest;
    E requestEvent;
    // This text, noInventory and loadedWithResponse are prefixes: the error text or the response
    // info is appended to them, which is why they end in a separator.
    const char* failedToLoad;
    const char* noInventory;
    E noInventoryEvent;
    const char* loadedWithResponse;
    const char* loaded;
    E loadedEvent;
    // Logged only when the device is online; an offline show call uses one fixed line and event
    // for all tiers.
    const char* showCall;
    E showEvent;
    const char* willDisplay;
    E displayedEvent;
    const char* displayed;
    const char* clicked;
    const char* opened;
    E closedEvent;
    const char* closed;
};

// Rows are picked by the numeric value of the tier, so their order must stay High, Medium, Low,
// matching indexes 0, 1 and 2. The initializers are positional too, so a new field in InterTier
// needs a value at the same place in all three rows.
const std::array<InterTier, 3> kInter = {{
    {"GG >> Admob:iad:LoadRequest_H_Ecpm", E::LoadInterstitialHighAd,
     "Interstitial_High ad failed to load an ad with error : ", "GG >> Admob:iad:NoInventory_H_Ecpm :: ",
     E::InterstitialAdNoInventoryHigh, "Interstitial_High ad loaded with response : ",
     "GG >> Admob:iad:Loaded_H_Ecpm", E::InterstitialAdLoadedHigh, "GG >> Admob:iad:ShowCall_H_Ecpm",
     E::ShowInterstitialAdHigh, "GG >> Admob:iad:WillDisplay", E::InterstitialAdDisplayedHigh,
     "GG >> Admob:iad:Displayed_H_Ecpm", "H_Interstitial ad was clicked.",
     "H_Interstitial ad full screen content opened.", E::InterstitialAdClosed_High_ECPM,
     "GG >> Admob:iad:Closed_H_Ecpm"},
    {"GG >> Admob:iad:LoadRequest_M_Ecpm", E::LoadInterstitialMediumAd,
     "Interstitial_Medium ad failed to load an ad with error : ", "GG >> Admob:iad:NoInventory_M_Ecpm :: ",
     E::InterstitialAdNoInventoryMedium, "Interstitial_Medium ad loaded with response : ",
     "GG >> Admob:iad:Loaded_M_Ecpm", E::InterstitialAdLoadedMedium, "GG >> Admob:iad:ShowCall_M_Ecmp",
     E::ShowInterstitialAdMedium, "GG >> Admob:iad:WillDisplay_M_Ecpm", E::InterstitialAdDisplayedMedium,
     "GG >> Admob:iad:Displayed_M_Ecpm", "M_Interstitial ad was clicked.",
     "M_Interstitial ad full screen content opened.", E::InterstitialAdClosed_Medium_ECPM,
     "GG >> Admob:iad:Closed_M_Ecpm"},
    {"GG >> Admob:iad:LoadRequest_L_Ecpm", E::LoadInterstitialLowAd,
     "Interstitial_Low ad failed to load an ad with error : ", "GG >> Admob:iad:NoInventory_L_Ecpm :: ",
     E::InterstitialAdNoInventorylow, "Interstitial_Low ad loaded with response : ", "GG >> Admob:iad:Loaded_L_Ecpm",
     E::InterstitialAdLoadedLow, "GG >> Admob:iad:ShowCall_L_Ecmp", E::ShowInterstitialAdLow,
     "GG >> Admob:iad:WillDisplay", E::InterstitialAdDisplayedLow, "GG >> Admob:iad:Displayed_L_Ecpm",
     "L_Interstitial ad was clicked.", "L_Interstitial ad full screen content opened.",
     E::InterstitialAdClosed_Low_ECPM, "GG >> Admob:iad:Closed_L_Ecpm"},
}};

struct VideoTier {
    const char* showCall;
    E showEvent;
    const char* willDisplay;
    E willDisplayEvent;
};

// Indexed like kInter, by the numeric value of the tier.
const std::array<VideoTier, 3> kVideo = {{
    {"GG >> Admob:vad:ShowCall_H_Ecpm", E::ShowVideoAd_H_ECPM, "GG >> Admob:vad:WillDisplay", E::VideoAdWillDisplay_H_ECPM},
    {"GG >> Admob:vad:ShowCall_M_Ecpm", E::ShowVideoAd_M_ECPM, "GG >> Admob:vad:WillDisplay_M_Ecpm",
     E::VideoAdWillDisplay_M_ECPM},
    {"GG >> Admob:vad:ShowCall_L_Ecpm", E::ShowVideoAd_L_ECPM, "GG >> Admob:vad:WillDisplay_L_Ecpm",
     E::VideoAdWillDisplay_L_ECPM},
}};

// Seconds between a show call and the reload it schedules.
constexpr float kReloadDelay = 0.05f;

// There is no range check: a tier outside 0 to 2 would read past the table.
template <class T>
const T& row(const std::array<T, 3>& table, int tier) {
    return table[static_cast<std::size_t>(tier)];
}

// A failed load can arrive as a null ad without an error; the text is then empty and the log line
// ends after its prefix.
std::string errorText(const std::optional<sc::LoadAdError>& error) { return error ? error->ToString() : std::string(); }

}  // namespace

// ---------------------------------------------------------------- slots and flags

std::shared_ptr<sc::InterstitialAd>& AdmobAdsManager::interstitialSlot(Tier t) {
    return AdmobFormats::slot(*this, AdmobFormats::kInterstitial, t);
}

bool& AdmobAdsManager::interstitialFlag(Tier t) {
    return AdmobFormats::flag(Tiered::Interstitial, t);
}

bool AdmobAdsManager::IsInterstitialAdReady() {
    auto t = currentTier(Tiered::Interstitial);
    if (!t) return false;
    const auto& ad = interstitialSlot(*t);
    return ad && ad->CanShowAd();
}

// ---------------------------------------------------------------- loads

bool AdmobAdsManager::interstitialLoadGuards() {
    // All of these must hold before a request goes out. The ready test keeps a showable ad from
    // being replaced, the Loading test keeps a second request from overlapping the first, and a
    // remote status of "0" turns loading off. isInterstitialADFailed blocks loads after the Low
    // tier has failed, for as long as it stays set. The SDK test comes last and is what allows the
    // callers to dereference current() without checking it again.
    return isAdmobInitialized && !IsInterstitialAdReady() && iAdStatus != AdLoadingStatus::Loading &&
           Constantss::adsRemoteConfigStatus != "0" && AdTypes == AdType::Ad && !isInterstitialADFailed && online() &&
           sc::MobileAdsSdk::current();
}

void AdmobAdsManager::LoadInterstitial() {
    if (!interstitialLoadGuards()) return;
    auto t = currentTier(Tiered::Interstitial);
    if (!t) return;
    const InterTier& r = row(kInter, static_cast<int>(*t));
    const std::string* unit = nullptr;
    switch (*t) {
        case Tier::High:
            Log::Log(r.loadRequest);
            ga(r.requestEvent);
            mediumECPM.subscribe(loadInterstitialOnMedium());
            unit = &ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM;
            break;
        case Tier::Medium:
            Log::Log(r.loadRequest);
            lowEcpm.subscribe(loadInterstitialOnLow());
            ga(r.requestEvent);
            unit = &ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM;
            break;
        case Tier::Low:
            Log::Log(r.loadRequest);
            ga(r.requestEvent);
            unit = &ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM;
            break;
    }
    iAdStatus = AdLoadingStatus::Loading;
    Tier tier = *t;
    noteRequest(Format::Interstitial, tier, *unit);
    sc::MobileAdsSdk::current()->LoadInterstitial(
        *unit, sc::AdRequest{},
        onGameThreadDo<std::shared_ptr<sc::InterstitialAd>, std::optional<sc::LoadAdError>>(
            [tier](AdmobAdsManager& m, std::shared_ptr<sc::InterstitialAd> ad, std::optional<sc::LoadAdError> err) {
                m.OnInterstitialLoaded(tier, std::move(ad), std::move(err));
            }));
}

void AdmobAdsManager::OnInterstitialLoaded(Tier t, std::shared_ptr<sc::InterstitialAd> ad,
                                           std::optional<sc::LoadAdError> error) {
    const InterTier& r = row(kInter, static_cast<int>(t));
    if (!ad || error) {
        std::string why = errorText(error);
        Log::Log(r.failedToLoad + why);
        noteError(Format::Interstitial, why);
        if (interstitialFlag(t)) {
            iAdStatus = AdLoadingStatus::NoInventory;
            Log::Log(r.noInventory + why);
            ga(r.noInventoryEvent);
            switch (t) {
                case Tier::High:
                    Interstitial_High = false;
                    Interstitial_Medium = true;
                    mediumECPM.raise();
                    break;
                case Tier::Medium:
                    setTier(Tiered::Interstitial, Tier::Low);
                    lowEcpm.raise();
                    break;
                case Tier::Low:
                    resetInterstitialTier();
                    isInterstitialADFailed = true;
                    scheduleWaterfallRetry(Waterfall::Interstitial);
                    break;
            }
        }
        LoadInterstitial();
        return;
    }
    Log::Log(r.loadedWithResponse + ad->GetResponseInfo());
    interstitialSlot(t) = ad;
    noteArrival(Format::Interstitial, t);
    if (interstitialFlag(t)) {
        waterfallFilled(Waterfall::Interstitial);
        iAdStatus = AdLoadingStatus::Loaded;
        Log::Log(r.loaded);
        ga(r.loadedEvent);
        if (t == Tier::High) mediumECPM.unsubscribe(loadInterstitialOnMedium());
        if (t == Tier::Medium) lowEcpm.unsubscribe(loadInterstitialOnLow());
        setTier(Tiered::Interstitial, t);
    }
    switch (t) {
        case Tier::High: RegisterHInterEventHandlers(ad); break;
        case Tier::Medium: RegisterMInterEventHandlers(ad); break;
        case Tier::Low: RegisterSInterEventHandlers(ad); break;
    }
}

// Asks for the Low unit directly, whatever the current tier is, under the same guards as
// LoadInterstitial. It subscribes to no event and its result goes to OnLowInterstitialDirect
// instead of the tiered handler.
void AdmobAdsManager::RequestLowInterstitial() {
    if (!interstitialLoadGuards()) return;
    const InterTier& r = row(kInter, static_cast<int>(Tier::Low));
    Log::Log(r.loadRequest);
    ga(r.requestEvent);
    iAdStatus = AdLoadingStatus::Loading;
    noteRequest(Format::Interstitial, Tier::Low, ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM);
    sc::MobileAdsSdk::current()->LoadInterstitial(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM, sc::AdRequest{},
                                                  onGameThread(&AdmobAdsManager::OnLowInterstitialDirect));
}

// Result of the direct request. A failure sets isInterstitialADFailed at once and starts no other
// load here, because there is no lower tier to try.
void AdmobAdsManager::OnLowInterstitialDirect(std::shared_ptr<sc::InterstitialAd> ad,
                                              std::optional<sc::LoadAdError> error) {
    const InterTier& r = row(kInter, static_cast<int>(Tier::Low));
    if (!ad || error) {
        std::string why = errorText(error);
        Log::Log(r.failedToLoad + why);
        noteError(Format::Interstitial, why);
        iAdStatus = AdLoadingStatus::NoInventory;
        Log::Log(r.noInventory + why);
        ga(r.noInventoryEvent);
        isInterstitialADFailed = true;
        return;
    }
    Log::Log(r.loadedWithResponse + ad->GetResponseInfo());
    // The response info has to be read before this line, since the move leaves the local pointer
    // empty.
    interstitial3 = std::move(ad);
    noteArrival(Format::Interstitial, Tier::Low);
    iAdStatus = AdLoadingStatus::Loaded;
    Log::Log(r.loaded);
    ga(r.loadedEvent);
}

// ---------------------------------------------------------------- show-time events

void AdmobAdsManager::RegisterHInterEventHandlers(const std::shared_ptr<sc::InterstitialAd>& ad) {
    // The three public register methods differ only in the tier they pass on.
    registerInterEventHandlers(Tier::High, ad);
}

void AdmobAdsManager::RegisterMInterEventHandlers(const std::shared_ptr<sc::InterstitialAd>& ad) {
    registerInterEventHandlers(Tier::Medium, ad);
}

// The S variant stands for the Low tier.
void AdmobAdsManager::RegisterSInterEventHandlers(const std::shared_ptr<sc::InterstitialAd>& ad) {
    registerInterEventHandlers(Tier::Low, ad);
}

void AdmobAdsManager::registerInterEventHandlers(Tier t, const std::shared_ptr<sc::InterstitialAd>& ad) {
    // Turns a handler that takes a tier into a callback for the SDK. The this pointer is used only
    // while the callback is being built; the callback itself holds a handle, so an event that
    // fires after the manager is gone does nothing.
    auto on = [this, t](void (AdmobAdsManager::*handler)(Tier)) {
        return onGameThreadDo<>([t, handler](AdmobAdsManager& m) { (m.*handler)(t); });
    };
    sc::FullScreenContentEvents events;
    events.OnAdImpressionRecorded = on(&AdmobAdsManager::OnInterstitialImpression);
    events.OnAdClicked = on(&AdmobAdsManager::OnInterstitialClicked);
    events.OnAdFullScreenContentOpened = on(&AdmobAdsManager::OnInterstitialOpened);
    events.OnAdFullScreenContentClosed = on(&AdmobAdsManager::OnInterstitialClosed);
    events.OnAdFullScreenContentFailed =
        onGameThreadDo<sc::AdError>([t](AdmobAdsManager& m, sc::AdError e) { m.OnInterstitialFailedToShow(t, e); });
    // Copied into the callback, so revenue is reported under the unit configured when the ad was
    // registered, even if ADMOB_ID changes before the ad is paid.
    const std::string unit = interstitialUnit(t);
    events.OnAdPaid = onGameThreadDo<sc::AdValue>([unit](AdmobAdsManager&, sc::AdValue v) {
        reportAdRevenue(game_events::kPlatformAdmob, "interstitial", unit, v.valueMicros, v.currencyCode);
    });
    // Dereferences the ad without a test; OnInterstitialLoaded has already rejected null ads.
    ad->SetEvents(std::move(events));
}

// A show that put nothing on screen: the app never left, so no return will clear
// ForeGroundedAD; it is cleared here, or the player's next return would show nothing.
void AdmobAdsManager::OnInterstitialFailedToShow(Tier t, const sc::AdError& error) {
    // Indexed by the tier's numeric value, so the order must match kInter.
    static const char* kLines[] = {"GG >> Admob:iad:FailedToShow_H_Ecpm :: ", "GG >> Admob:iad:FailedToShow_M_Ecpm :: ",
                                   "GG >> Admob:iad:FailedToShow_L_Ecpm :: "};
    Log::Log(kLines[static_cast<int>(t)] + error.ToString());
    ForeGroundedAD = false;
}

// The result refers into ADMOB_ID; copy it if it has to outlive a change of the configuration.
const std::string& AdmobAdsManager::interstitialUnit(Tier t) const {
    return t == Tier::High     ? ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM
           : t == Tier::Medium ? ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM
                               : ADMOB_ID.ADMOB_INTERTITIAL_AD_ID_LOW_ECPM;
}

// Marks the loaded ad as used up and an ad as playing. For High and Medium the line and event are
// written only while that tier is current: a High impression with Interstitial_High off matches no
// branch below. Low is reported regardless of its flag.
void AdmobAdsManager::OnInterstitialImpression(Tier t) {
    const InterTier& r = row(kInter, static_cast<int>(t));
    iAdStatus = AdLoadingStatus::NotLoaded;
    Constantss::isAdPlaying = true;
    if (t == Tier::High && Interstitial_High) {
        ga(r.displayedEvent);
        Log::Log(r.displayed);
        mediumECPM.unsubscribe(loadInterstitialOnMedium());
    } else if (t == Tier::Medium && Interstitial_Medium) {
        ga(r.displayedEvent);
        Log::Log(r.displayed);
        lowEcpm.unsubscribe(loadInterstitialOnLow());
    } else if (t == Tier::Low) {
        ga(r.displayedEvent);
        Log::Log(r.displayed);
    }
}

void AdmobAdsManager::OnInterstitialClicked(Tier t) { Log::Log(row(kInter, static_cast<int>(t)).clicked); }

void AdmobAdsManager::OnInterstitialOpened(Tier t) { Log::Log(row(kInter, static_cast<int>(t)).opened); }

void AdmobAdsManager::OnInterstitialClosed(Tier t) {
    const InterTier& r = row(kInter, static_cast<int>(t));
    ga(r.closedEvent);
    Constantss::isAdPlaying = false;
    iAdStatus = AdLoadingStatus::NotLoaded;
    switch (t) {
        case Tier::High:
            if (!Interstitial_High) return;  // no reload
            if (interstitial) interstitial->Destroy();
            mediumECPM.unsubscribe(loadInterstitialOnMedium());
            setTier(Tiered::Interstitial, Tier::High);
            Log::Log(r.closed);
            break;
        case Tier::Medium:
            if (Interstitial_Medium) {
                lowEcpm.unsubscribe(loadInterstitialOnLow());
                if (interstitial2) interstitial2->Destroy();
                resetInterstitialTier();
                Log::Log(r.closed);
            }
            break;
        case Tier::Low:
            if (Interstitial_Low) {
                if (interstitial3) interstitial3->Destroy();
                resetInterstitialTier();
                Log::Log(r.closed);
            }
            break;
    }
    LoadInterstitial();
}

// ---------------------------------------------------------------- show

void AdmobAdsManager::ShowInterstitial() { showInterstitialNow(); }

// Same behaviour as ShowInterstitial; both only forward.
void AdmobAdsManager::ShowInterstitialMain() { showInterstitialNow(); }

void AdmobAdsManager::showInterstitialNow() {
    if (!isAdmobInitialized || AdTypes != AdType::Ad) return;
    if (auto t = currentTier(Tiered::Interstitial)) {
        const InterTier& r = row(kInter, static_cast<int>(*t));
        if (online()) {
            Log::Log(r.showCall);
            ga(r.showEvent);
        } else {
            Log::Log("GG >> Admob:iad:ShowCall:Offline");
            ga(E::InterstialOffline);
        }
        const auto& ad = interstitialSlot(*t);
        if (ad && ad->CanShowAd() && !interstitialHeldBack()) {
            Log::Log(r.willDisplay);
            ForeGroundedAD = true;
            lastInterstitialShown_ = sc::engine().realtimeSinceStartup();
            ad->Show();
        }
    }
    invoke("LoadInterstitial", kReloadDelay);
}

// ---------------------------------------------------------------- video interstitials

void AdmobAdsManager::LoadVideo() { throw NotImplementedError("LoadVideo: video interstitials are not supported"); }

bool AdmobAdsManager::IsVideoAdReady() {
    auto t = currentTier(Tiered::Video);
    if (!t) return false;
    const auto& ad = AdmobFormats::slot(*this, AdmobFormats::kVideo, *t);
    return ad && ad->CanShowAd();
}

void AdmobAdsManager::ShowVideo() {
    if (AdTypes != AdType::Ad) return;
    auto t = currentTier(Tiered::Video);
    if (!t) return;
    const VideoTier& r = row(kVideo, static_cast<int>(*t));
    Log::Log(r.showCall);
    ga(r.showEvent);
    const auto& ad = AdmobFormats::slot(*this, AdmobFormats::kVideo, *t);
    if (!ad || !ad->CanShowAd()) return;
    Log::Log(r.willDisplay);
    ga(r.willDisplayEvent);
    ForeGroundedAD = true;
    ad->Show();
}
