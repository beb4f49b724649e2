// App-open ads of the ad manager: the three-tier request, the show (at the end of
// the launch scene and on a return to the foreground), the loading cover, and the
// six event handlers of each tier.
//
// A load completion runs on the SDK's thread. There it only keeps the ad, stamps
// its arrival on the device clock and attaches the ad's handlers, under
// appOpenStore_; every change of flags and status that follows is queued through
// the SDK's RunOnGameThread and happens during the next frame. An ad is usable
// for 4 hours after its arrival as far as requests go; a ready ad is shown
// whatever its age.
#include <array>

#include "engine/app/engine.h"
#include "engine/io/preference_store.h"
#include "engine/scene/object.h"
#include "game/ads/ad_timeline.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/admob_ga_helper.h"
#include "game/ads/admob_formats.h"
#include "game/ads/admob_manager_internal.h"
#include "game/analytics/game_events.h"

namespace {

using Log = AdmobAdsManager::Logging;
using E = AdmobGAEvents;
using Tier = AdmobAdsManager::Tier;

void ga(AdmobGAEvents e) { AdmobGA_Helper::GA_Log(e); }

constexpr const char* kCanShowAppOpenKey = "canShowAppOpen";
constexpr double kExpiryHours = 4.0;
constexpr double kSecondsPerHour = 3600.0;

struct AppOpenTierText {
    const char* loadRequest;
    E requestEvent;
    const char* failedToLoad;  // followed by the reason and ")"
    const char* loaded;
    E loadedEvent;
    const char* noInventory;
    E noInventoryEvent;
    const char* showCall;
    E showEvent;
    const char* willDisplay;
    const char* prefix;  // of the paid, impression and click lines
    const char* closedLine;
    E closedEvent;
    const char* failedToShowLine;
};

// The rows stand in the order High, Medium, Low, because text() uses the numeric value of the tier
// as the index. Reordering them would report one tier's traffic under another's names without any
// error.
const std::array<AppOpenTierText, 3> kTiers = {{
    {"GG >> Admob:aoad:LoadRequest_H_Ecpm", E::LoadAppOpenHighAd, "Failed to load the appOpen_High. (reason: ",
     "GG >> Admob:aoad:Loaded_H_Ecpm", E::AppOpenAdLoadedHigh, "GG >> Admob:aoad:NoInventory_H_Ecpm :: ",
     E::AppOpenAdNoInventoryHigh, "GG >> Admob:aoad:ShowCall_H_Ecpm", E::ShowAppOpenAdHigh,
     "GG >> Admob:aoad:WillDisplay_H_Ecpm", "HApp", "GG >> Admob:aoad:Closed_H_Ecpm", E::AppOpenAdClosed_High_ECPM,
     "GG >> Admob:aoad:FailedToShow_H_Ecpm"},
    {"GG >> Admob:aoad:LoadRequest_M_Ecpm", E::LoadAppOpenMediumAd, "Failed to load the appOpen_Medium. (reason: ",
     "GG >> Admob:aoad:Loaded_M_Ecpm", E::AppOpenAdLoadedMedium, "GG >> Admob:aoad:NoInventory_M_Ecpm :: ",
     E::AppOpenAdNoInventoryMedium, "GG >> Admob:aoad:ShowCall_M_Ecpm", E::ShowAppOpenAdMedium,
     "GG >> Admob:aoad:WillDisplay_M_Ecpm", "MApp", "GG >> Admob:aoad:Closed_M_Ecpm", E::AppOpenAdClosed_Medium_ECPM,
     "GG >> Admob:aoad:FailedToShow_M_Ecpm"},
    {"GG >> Admob:aoad:LoadRequest_L_Ecpm", E::LoadAppOpenLowAd, "Failed to load the appOpen_Low. (reason: ",
     "GG >> Admob:aoad:Loaded_L_Ecpm", E::AppOpenAdLoadedLow, "GG >> Admob:aoad:NoInventory_L_Ecpm :: ",
     E::AppOpenAdNoInventorylow, "GG >> Admob:aoad:ShowCall_L_Ecpm", E::ShowAppOpenAdLow,
     "GG >> Admob:aoad:WillDisplay_L_Ecpm", "LApp", "GG >> Admob:aoad:Closed_L_Ecpm", E::AppOpenAdClosed_Low_ECPM,
     "GG >> Admob:aoad:FailedToShow_L_Ecpm"},
}};

const AppOpenTierText& text(Tier t) { return kTiers[static_cast<std::size_t>(t)]; }

bool appOpenAllowed() { return sc::PreferenceStore::current().getInt(kCanShowAppOpenKey) != 0; }

// A handler that hands its call to the game thread and runs `fn` there on the
// manager, if it still lives. Built from values only, so any thread may build it.
template <class... Args, class Fn>
auto toGameThread(sc::Handle<AdmobAdsManager> self, sc::GameThreadQueue* queue, Fn fn) {
    // The outer lambda runs on whatever thread raises the event and does nothing there but copy
    // the arguments into the queued one, so they outlive the SDK's call. The manager is looked up
    // by the inner lambda, on the game thread, and a call whose manager is gone by then is
    // dropped.
    return [self, queue, fn](Args... args) {
        queue->post([self, fn, args...]() mutable {
            if (AdmobAdsManager* m = self.get()) fn(*m, std::move(args)...);
        });
    };
}

}  // namespace

// ---------------------------------------------------------------- tier state

bool& AdmobAdsManager::appOpenFlag(Tier t) {
    return AdmobFormats::flag(Tiered::AppOpen, t);
}

bool& AdmobAdsManager::appOpenLoadedFlag(Tier t) {
    return t == Tier::High ? appopenHighECPMLoaded : t == Tier::Medium ? appopenMediumECPMLoaded : appopenLowECPMLoaded;
}

std::shared_ptr<sc::AppOpenAd>& AdmobAdsManager::appOpenSlot(Tier t) {
    return AdmobFormats::slot(*this, AdmobFormats::kAppOpen, t);
}

bool AdmobAdsManager::IsAppOpenAdAvailable() {
    auto t = currentTier(Tiered::AppOpen);
    if (!t) return false;
    std::lock_guard lock(appOpenStore_->mutex);
    if (!appOpenSlot(*t)) return false;
    const double hours = (sc::engine().deviceClock() - AppOpenAdloadTime) / kSecondsPerHour;
    return hours < kExpiryHours;
}

// ---------------------------------------------------------------- request

void AdmobAdsManager::LoadAppOpenAd() {
    // An available ad stops the request, so repeated calls do not replace a fresh ad. The expiry
    // in IsAppOpenAdAvailable is what lets a new request through while an old ad still sits in its
    // slot.
    if (!isAdmobInitialized || IsAppOpenAdAvailable() || !appOpenAllowed() || !canShowAppOpen) {
        Log::Log("Returning from loading app open ad");
        return;
    }
    if (!online() || !sc::MobileAdsSdk::current()) return;
    if (appOpen_High) {
        // The next tier's event is armed before the request goes out, so that a no-inventory
        // answer finds a subscriber to raise. The low event is taken off, since from high the next
        // step is medium.
        appOpenMediumECPM.subscribe(loadAppOpenOnMedium());
        appOpenLowECPM.unsubscribe(loadAppOpenOnLow());
        Log::Log(text(Tier::High).loadRequest);
        ga(text(Tier::High).requestEvent);
        requestAppOpen(Tier::High);
    }
    if (appOpen_Medium) {
        appOpenMediumECPM.unsubscribe(loadAppOpenOnMedium());
        appOpenLowECPM.subscribe(loadAppOpenOnLow());
        Log::Log(text(Tier::Medium).loadRequest);
        ga(text(Tier::Medium).requestEvent);
        requestAppOpen(Tier::Medium);
    }
    if (appOpen_Low) {
        Log::Log(text(Tier::Low).loadRequest);
        ga(text(Tier::Low).requestEvent);
        requestAppOpen(Tier::Low);
    }
}

void AdmobAdsManager::requestAppOpen(Tier t) {
    const std::string& unit = t == Tier::High     ? ADMOB_ID.ADMOB_APPOPEN_AD_ID_HIGH_ECPM
                              : t == Tier::Medium ? ADMOB_ID.ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM
                                                  : ADMOB_ID.ADMOB_APPOPEN_AD_ID_LOW_ECPM;
    noteRequest(Format::AppOpen, t, unit);
    // The completion holds its own share of the store, so the mutex and the owner field stay valid
    // even when the answer comes after the manager is gone. The handle is likewise made here
    // rather than in the completion.
    std::shared_ptr<AppOpenStore> store = appOpenStore_;
    sc::Handle<AdmobAdsManager> self(this);
    // Runs on the SDK's thread.
    auto completion = [store, self, t](std::shared_ptr<sc::AppOpenAd> ad, std::optional<sc::LoadAdError> error) {
        sc::MobileAdsSdk* sdk = sc::MobileAdsSdk::current();
        // Either sign counts as failure: a missing ad or a present error. Without an error object
        // a default one stands in, so the log line and the game-thread step have a reason to print
        // in both cases.
        if (!ad || error) {
            sc::LoadAdError why = error.value_or(sc::LoadAdError{});
            Log::Log(text(t).failedToLoad + why.ToString() + ")");
            if (sdk)
                sdk->RunOnGameThread([self, t, why] {
                    if (AdmobAdsManager* m = self.get()) m->OnAppOpenNoInventoryStep(t, why);
                });
            return;
        }
        if (sdk)
            sdk->RunOnGameThread([self, t] {
                if (AdmobAdsManager* m = self.get()) m->OnAppOpenLoadedStep(t);
            });
        // Owner, slot, stamp and handlers are dealt with under one lock. ShowAppOpenAd copies the
        // ad out under the same lock, so it cannot get hold of an ad whose handlers are not
        // attached yet.
        std::lock_guard lock(store->mutex);
        AdmobAdsManager* m = store->owner;
        if (!m) return;
        m->appOpenSlot(t) = ad;
        m->AppOpenAdloadTime = store->engine->deviceClock();
        switch (t) {
            case Tier::High: m->RegisterHAppOpenEventHandlers(ad); break;
            case Tier::Medium: m->RegisterMAppOpenEventHandlers(ad); break;
            case Tier::Low: m->RegisterSAppOpenEventHandlers(ad); break;
        }
    };
    sc::MobileAdsSdk::current()->LoadAppOpen(unit, std::nullopt, sc::AdRequest{}, std::move(completion));
}

// ---------------------------------------------------------------- load steps (game thread)

void AdmobAdsManager::OnAppOpenLoadedStep(Tier t) {
    noteArrival(Format::AppOpen, t);
    if (!appOpenFlag(t)) return;
    const AppOpenTierText& r = text(t);
    aoAdStatus = AdLoadingStatus::Loaded;
    waterfallFilled(Waterfall::AppOpen);
    Log::Log(r.loaded);
    ga(r.loadedEvent);
    if (t == Tier::High)
        appOpenMediumECPM.unsubscribe(loadAppOpenOnMedium());
    if (t == Tier::Medium)
        appOpenLowECPM.unsubscribe(loadAppOpenOnLow());
    appOpenLoadedFlag(t) = true;
    setTier(Tiered::AppOpen, t);
}

void AdmobAdsManager::OnAppOpenNoInventoryStep(Tier t, const sc::LoadAdError& error) {
    noteError(Format::AppOpen, error.ToString());
    if (!appOpenFlag(t)) return;
    const AppOpenTierText& r = text(t);
    aoAdStatus = AdLoadingStatus::NoInventory;
    Log::Log(r.noInventory + error.ToString());
    ga(r.noInventoryEvent);
    switch (t) {
        case Tier::High:
            setTier(Tiered::AppOpen, Tier::Medium);
            if (!appOpenMediumECPM.empty()) appOpenMediumECPM.raise();
            break;
        case Tier::Medium:
            setTier(Tiered::AppOpen, Tier::Low);
            if (!appOpenLowECPM.empty()) appOpenLowECPM.raise();
            break;
        case Tier::Low:
            resetAppOpenTier();
            scheduleWaterfallRetry(Waterfall::AppOpen);
            break;
    }
}

// ---------------------------------------------------------------- show

void AdmobAdsManager::ShowAppOpenAd() {
    if (!isAdmobInitialized || !online()) {
        // Each way out that shows no ad goes through appOpenShowedNothing, because the cover may
        // be up and the banners hidden by the time of the call; a bare return would leave them so.
        appOpenShowedNothing();
        return;
    }
    if (isShowingAppOpenAd || !appOpenAllowed() || !canShowAppOpen) {
        Log::Log("GG >> Admob: App Open Fail");
        appOpenShowedNothing();
        return;
    }
    if (appOpenHeldBack()) {
        appOpenShowedNothing();
        return;
    }
    // The best tier is tried first, and a tier needs both its waterfall flag and its loaded flag.
    // With appOpen_Medium and appopenMediumECPMLoaded set, high is passed over and the medium ad
    // is shown.
    for (Tier t : {Tier::High, Tier::Medium, Tier::Low}) {
        if (!appOpenFlag(t) || !appOpenLoadedFlag(t)) continue;
        std::shared_ptr<sc::AppOpenAd> ad;
        {
            // The lock covers the copy of the pointer and no more: Show runs outside it, and the
            // copy keeps the ad alive even if the slot is emptied meanwhile.
            std::lock_guard lock(appOpenStore_->mutex);
            ad = appOpenSlot(t);
        }
        if (!ad) continue;  // marked loaded but dropped since: nothing to show at this tier
        const AppOpenTierText& r = text(t);
        Log::Log(r.showCall);
        ga(r.showEvent);
        Log::Log(r.willDisplay);
        ad->Show();
        return;
    }
    appOpenShowedNothing();
    LoadAppOpenAd();
}

// Nothing went on screen: the cover comes down and the banners hidden for it come
// back, as after a closed ad, so the player is never left under the cover.
void AdmobAdsManager::appOpenShowedNothing() {
    setLoadingCover(false);
    // The flag limits this to banners that were hidden for an app-open ad; otherwise a show that
    // came to nothing would put up banners nobody had asked for.
    if (bannersHiddenForAppOpen_) showBannersAfterAppOpen();
}

void AdmobAdsManager::showBannersAfterAppOpen() {
    // Cleared before anything can return, so one hiding is answered by at most one return, and a
    // call in scene 0 uses it up without showing a banner.
    bannersHiddenForAppOpen_ = false;
    if (sc::engine().activeSceneIndex() == 0) return;
    Log::Log("GG >> Showing Small Banner After App Open Ad");
    ShowSmallAdaptiveBanner(AdPosition::Top);
    // Show_MediumBanner and the corner flags are set by showBannerSteps and survive
    // HideMediumBannerApOpen, while HideMediumBannerEvent clears them. So the medium banner
    // returns to its corner if it was merely hidden for the ad and stays away if it had been
    // hidden for good.
    if (!Show_MediumBanner) return;
    if (Medium_BottomLeft) ShowMediumBanner(AdPosition::BottomLeft);
    else if (Medium_BottomRight) ShowMediumBanner(AdPosition::BottomRight);
}

void AdmobAdsManager::showLoading() {
    Log::Log("GG >> Showing loading Screen for App Open AD");
    setLoadingCover(true);
}

void AdmobAdsManager::setLoadingCover(bool on) {
    if (sc::Object* cover = Loading.get()) cover->setActive(on);
}

// ---------------------------------------------------------------- ad events

void AdmobAdsManager::RegisterHAppOpenEventHandlers(const std::shared_ptr<sc::AppOpenAd>& ad) {
    ad->SetEvents(appOpenEventHandlers(Tier::High));
}

void AdmobAdsManager::RegisterMAppOpenEventHandlers(const std::shared_ptr<sc::AppOpenAd>& ad) {
    ad->SetEvents(appOpenEventHandlers(Tier::Medium));
}

void AdmobAdsManager::RegisterSAppOpenEventHandlers(const std::shared_ptr<sc::AppOpenAd>& ad) {
    ad->SetEvents(appOpenEventHandlers(Tier::Low));
}

sc::FullScreenContentEvents AdmobAdsManager::appOpenEventHandlers(Tier t) const {
    // The completion calls this on the SDK's thread with the store's mutex held, so the method
    // takes no lock and uses the handle kept in the store instead of making one from this.
    const sc::Handle<AdmobAdsManager> self = appOpenStore_->self;
    sc::GameThreadQueue* queue = &appOpenStore_->engine->gameThread();
    const std::string prefix = text(t).prefix;
    // The unit ids are fixed at creation, before any request, so any thread may read them.
    const std::string unit = t == Tier::High     ? ADMOB_ID.ADMOB_APPOPEN_AD_ID_HIGH_ECPM
                             : t == Tier::Medium ? ADMOB_ID.ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM
                                                 : ADMOB_ID.ADMOB_APPOPEN_AD_ID_LOW_ECPM;
    sc::FullScreenContentEvents e;
    e.OnAdPaid = toGameThread<sc::AdValue>(self, queue, [prefix, unit](AdmobAdsManager&, sc::AdValue value) {
        Log::Log(prefix + " open ad paid " + std::to_string(value.valueMicros) + " " + value.currencyCode + ".");
        reportAdRevenue(game_events::kPlatformAdmob, "app_open", unit, value.valueMicros, value.currencyCode);
    });
    e.OnAdImpressionRecorded = toGameThread<>(
        self, queue, [prefix](AdmobAdsManager&) { Log::Log(prefix + " open ad recorded an impression."); });
    e.OnAdClicked =
        toGameThread<>(self, queue, [prefix](AdmobAdsManager&) { Log::Log(prefix + " open ad was clicked."); });
    e.OnAdFullScreenContentOpened = toGameThread<>(self, queue, [t](AdmobAdsManager& m) { m.OnAppOpenOpened(t); });
    e.OnAdFullScreenContentClosed = toGameThread<>(self, queue, [t](AdmobAdsManager& m) { m.OnAppOpenClosed(t); });
    e.OnAdFullScreenContentFailed = toGameThread<sc::AdError>(
        self, queue, [t](AdmobAdsManager& m, sc::AdError error) { m.OnAppOpenFailedToShow(t, error); });
    return e;
}

void AdmobAdsManager::OnAppOpenOpened(Tier t) {
    switch (t) {
        case Tier::High:
            Log::Log("HApp open ad full screen content opened.");
            appOpenMediumECPM.unsubscribe(loadAppOpenOnMedium());
            break;
        case Tier::Medium:
            Log::Log("Displayed Mapp open ad");
            ga(E::AppOpenAdDisplayedMedium);
            Log::Log("GG >> Admob:aoad:Displayed_M_Ecpm");
            appOpenLowECPM.unsubscribe(loadAppOpenOnLow());
            break;
        case Tier::Low:
            Log::Log("Displayed Lapp open ad");
            ga(E::AppOpenAdDisplayedLow);
            Log::Log("GG >> Admob:aoad:Displayed_L_Ecpm");
            break;
    }
    isShowingAppOpenAd = true;
}

void AdmobAdsManager::OnAppOpenClosed(Tier t) {
    const AppOpenTierText& r = text(t);
    Log::Log(t == Tier::High ? "HApp open ad full screen content closed." : t == Tier::Medium ? "Closed Mapp open ad" : "Closed Lapp open ad");
    // Cleared before the tier check below, so a closed ad frees the next show even if the
    // waterfall has moved to another tier.
    isShowingAppOpenAd = false;
    if (!endAppOpenShow(t, r.closedLine)) return;
    showBannersAfterAppOpen();
}

void AdmobAdsManager::OnAppOpenFailedToShow(Tier t, const sc::AdError& error) {
    const AppOpenTierText& r = text(t);
    switch (t) {
        case Tier::High:
            sc::Log::error("HApp open ad failed to open full screen content with error : " + error.ToString());
            break;
        case Tier::Medium: Log::Log("Failed to present the Mapp ad (reason: " + error.message + ")"); break;
        case Tier::Low: Log::Log("Failed to present the Lapp (reason: " + error.message + ")"); break;
    }
    endAppOpenShow(t, r.failedToShowLine);
    // The cover comes down even for a tier no longer in use, so it never stays up
    // over nothing; the banners hidden for the ad stay hidden until the game next
    // asks for them (only a closed ad brings them back).
    setLoadingCover(false);
    bannersHiddenForAppOpen_ = false;
}

bool AdmobAdsManager::endAppOpenShow(Tier t, const std::string& line) {
    {
        std::lock_guard lock(appOpenStore_->mutex);
        // An app-open ad can be shown once, so the slot is emptied after a close and after a
        // failed show alike.
        appOpenSlot(t).reset();
    }
    ga(text(t).closedEvent);
    aoAdStatus = AdLoadingStatus::NotLoaded;
    // False means the tier was no longer current: ad, event and status have been dealt with, but
    // flags, log line and cover are untouched.
    if (!appOpenFlag(t)) return false;
    if (t == Tier::High)
        appOpenMediumECPM.unsubscribe(loadAppOpenOnMedium());
    if (t == Tier::Medium)
        appOpenLowECPM.unsubscribe(loadAppOpenOnLow());
    appOpenLoadedFlag(t) = false;
    resetAppOpenTier();
    Log::Log(line);
    setLoadingCover(false);
    return true;
}
