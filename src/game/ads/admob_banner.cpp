// Banners of the ad manager: the standard small banner, the small adaptive banner
// at the top and the medium rectangle in a bottom corner, three views each (one
// per tier). A view is created hidden by its load and is put on screen only by a
// show call, whether or not its ad has arrived; views are never destroyed. The
// medium banner remembers the bottom corner it was last shown in, so that it can
// come back there after an app-open ad.
#include <array>
#include <exception>

#include "engine/ui/widgets.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/admob_ga_helper.h"
#include "game/ads/admob_formats.h"
#include "game/ads/admob_manager_internal.h"

namespace {

using Log = AdmobAdsManager::Logging;
using E = AdmobGAEvents;

void ga(AdmobGAEvents e) { AdmobGA_Helper::GA_Log(e); }

// Lines and events of one banner tier. The `...Always` lines are written by the
// small banner's handlers whatever the tier flags say; null where there is none.
struct BannerTierText {
    const char* loadRequest;
    E requestEvent;
    const char* showCall;
    E showEvent;
    const char* willDisplay;
    const char* loaded;
    E loadedEvent;
    const char* noInventory;
    E noInventoryEvent;
    // Used on a click: the tables fill it with their Displayed lines, so a Displayed entry from
    // these tables stands for a click on the banner, not for its appearance.
    const char* clicked;
    E clickedEvent;
    const char* closed;
    E closedEvent;
    const char* loadedAlways;   // followed by the view's response info
    const char* failedAlways;   // an error line, followed by the load error
    const char* clickedAlways;
    const char* closedAlways;
};

struct BannerText {
    std::array<BannerTierText, 3> tiers;
    AdLoadingStatus statusAfterFailure;
    // Adaptive and medium banners: a high-tier click pins the flags to high and a
    // low-tier click resets them. The small banner's clicks leave the flags alone.
    bool clickMovesFlags;
    const char* lowWithoutView;  // written when a low-tier show finds no view; null: none
    const char* errorPrefix;
};

// Rows stand in the order High, Medium, Low and are picked by the numeric tier. The last four
// entries of a row may be null, and each handler tests its own before writing; low, for instance,
// has a click line but no loaded, failed or closed one.
const BannerText kSmall = {
    {{
        {"GG >> Admob:smallBanner:LoadRequest_H_Ecpm", E::LoadSmallBanner_H_Ecpm,
         "GG >> Admob:smallBanner:ShowCall_H_Ecpm", E::ShowSmallBanner_H_Ecpm, "GG >> Admob:smallBanner:WillDisplay",
         "GG >> Admob:smallBanner:Loaded_H_Ecpm", E::SmallBannerLoaded_H_Ecpm,
         "GG >> Admob:smallBanner:NoInventory_H_Ecpm :: ", E::SmallBannerNoInventory_H_Ecpm,
         "GG >> Admob:smallBanner:Displayed_H_Ecpm", E::SmallBannerDisplayed_H_Ecpm,
         "GG >> Admob:smallBanner:Closed_H_Ecpm", E::SmallBannerClosed_H_Ecpm,
         "SmallBanner_High_ECPM view loaded an ad with response : ", nullptr, "SmallBanner_High_Ecpm view was clicked.",
         nullptr},
        {"GG >> Admob:smallBanner:LoadRequest_M_Ecpm", E::LoadSmallBanner_M_Ecpm,
         "GG >> Admob:smallBanner:ShowCall_M_Ecpm", E::ShowSmallBanner_M_Ecpm,
         "GG >> Admob:smallBanner:WillDisplay_M_Ecpm", "GG >> Admob:smallBanner:Loaded_M_Ecpm",
         E::SmallBannerLoaded_M_Ecpm, "GG >> Admob:smallBanner:NoInventory_M_Ecpm :: ",
         E::SmallBannerNoInventory_M_Ecpm, "GG >> Admob:smallBanner:Displayed_M_Ecpm", E::SmallBannerDisplayed_M_Ecpm,
         "GG >> Admob:smallBanner:Closed_M_Ecpm", E::SmallBannerClosed_M_Ecpm,
         "Banner view loaded an ad with response : ", "SmallBanner_Medium_Ecpm view failed to load an ad with error : ",
         "SmallBanner_Medium_Ecpm view was clicked.", "SmallBanner_Medium_Ecpm view full screen content closed."},
        {"GG >> Admob:smallBanner:LoadRequest_L_Ecpm", E::LoadSmallBanner_L_Ecpm,
         "GG >> Admob:smallBanner:ShowCall_L_Ecpm", E::ShowSmallBanner_L_Ecpm,
         "GG >> Admob:smallBanner:WillDisplay_L_Ecpm", "GG >> Admob:smallBanner:Loaded_L_Ecpm",
         E::SmallBannerLoaded_L_Ecpm, "GG >> Admob:smallBanner:NoInventory_L_Ecpm :: ",
         E::SmallBannerNoInventory_L_Ecpm, "GG >> Admob:smallBanner:Displayed_L_Ecpm", E::SmallBannerDisplayed_L_Ecpm,
         "GG >> Admob:smallBanner:Closed_L_Ecpm", E::SmallBannerClosed_L_Ecpm, nullptr, nullptr,
         "SmallBanner_Low_ECPM view was clicked.", nullptr},
    }},
    AdLoadingStatus::NoInventory,
    false,
    nullptr,
    "Small Banner Error: ",
};

// The four Always entries are null throughout, so events for a tier that is not current write none
// of this table's lines.
const BannerText kAdaptive = {
    {{
        {"GG >> Admob:smallAdaptiveBanner:LoadRequest_H_Ecpm", E::LoadSmallAdaptiveBanner_H_Ecpm,
         "GG >> Admob:smallAdaptiveBanner:ShowCall_H_Ecpm", E::ShowSmallAdaptiveBanner_H_Ecpm,
         "GG >> Admob:smallAdaptiveBanner:WillDisplay_H_Ecpm", "GG >> Admob:smallAdaptiveBanner:Loaded_H_Ecpm",
         E::SmallAdaptiveBannerLoaded_H_Ecpm, "GG >> Admob:smallAdaptiveBanner:NoInventory_H_Ecpm :: ",
         E::SmallAdaptiveBannerNoInventory_H_Ecpm, "GG >> Admob:smallAdaptiveBanner:Displayed_H_Ecpm",
         E::SmallAdaptiveBannerDisplayed_H_Ecpm, "GG >> Admob:smallAdaptiveBanner:Closed",
         E::SmallAdaptiveBannerClosed_H_Ecpm, nullptr, nullptr, nullptr, nullptr},
        // The medium tier's click and close report under the high tier's line and events.
        {"GG >> Admob:smallAdaptiveBanner:LoadRequest_M_Ecpm", E::LoadSmallAdaptiveBanner_M_Ecpm,
         "GG >> Admob:smallAdaptiveBanner:ShowCall_M_Ecpm", E::ShowSmallAdaptiveBanner_M_Ecpm,
         "GG >> Admob:smallAdaptiveBanner:WillDisplay_M_Ecpm", "GG >> Admob:smallAdaptiveBanner:Loaded_M_Ecpm",
         E::SmallAdaptiveBannerLoaded_M_Ecpm, "GG >> Admob:smallAdaptiveBanner:NoInventory_M_Ecpm :: ",
         E::SmallAdaptiveBannerNoInventory_M_Ecpm, "GG >> Admob:smallAdaptiveBanner:Displayed_H_Ecpm",
         E::SmallAdaptiveBannerDisplayed_H_Ecpm, "GG >> Admob:smallAdaptiveBanner:Closed",
         E::SmallAdaptiveBannerClosed_H_Ecpm, nullptr, nullptr, nullptr, nullptr},
        {"GG >> Admob:smallAdaptiveBanner:LoadRequest_L_Ecpm", E::LoadSmallAdaptiveBanner_L_Ecpm,
         "GG >> Admob:smallAdaptiveBanner:ShowCall_L_Ecpm", E::ShowSmallAdaptiveBanner_L_Ecpm,
         "GG >> Admob:smallAdaptiveBanner:WillDisplay_L_Ecpm", "GG >> Admob:smallAdaptiveBanner:Loaded_L_Ecpm",
         E::SmallAdaptiveBannerLoaded_L_Ecpm, "GG >> Admob:smallAdaptiveBanner:NoInventory_L_Ecpm :: ",
         E::SmallAdaptiveBannerNoInventory_L_Ecpm, "GG >> Admob:smallAdaptiveBanner:Displayed_L_Ecpm",
         E::SmallAdaptiveBannerDisplayed_L_Ecpm, "GG >> Admob:smallAdaptiveBanner:Closed",
         E::SmallAdaptiveBannerClosed_L_Ecpm, nullptr, nullptr, nullptr, nullptr},
    }},
    AdLoadingStatus::NoInventory,
    true,
    "GG >> Admob:smallAdaptiveBanner:AdNotLoaded_L_Ecpm",
    "Small Adaptive Banner Error: ",
};

const BannerText kMedium = {
    {{
        {"GG >> Admob:mediumBanner:LoadRequest_H_Ecpm", E::LoadMediumBanner_H_Ecpm,
         "GG >> Admob:mediumBanner:ShowCall_H_Ecpm", E::ShowMediumBanner_H_Ecpm,
         "GG >> Admob:mediumBanner:WillDisplay_H_Ecpm", "GG >> Admob:mediumBanner:Loaded_H_Ecpm",
         E::MediumBannerLoaded_H_Ecpm, "GG >> Admob:mediumBanner:NoInventory_H_Ecpm :: ",
         E::MediumBannerNoInventory_H_Ecpm, "GG >> Admob:mediumBanner:Displayed_H_Ecpm", E::MediumBannerDisplayed_H_Ecpm,
         "GG >> Admob:mediumBanner:Closed", E::MediumBannerClosed_H_Ecpm, nullptr, nullptr, nullptr, nullptr},
        {"GG >> Admob:mediumBanner:LoadRequest_M_Ecpm", E::LoadMediumBanner_M_Ecpm,
         "GG >> Admob:mediumBanner:ShowCall_M_Ecpm", E::ShowMediumBanner_M_Ecpm,
         "GG >> Admob:mediumBanner:WillDisplay_M_Ecpm", "GG >> Admob:mediumBanner:Loaded_M_Ecpm",
         E::MediumBannerLoaded_M_Ecpm, "GG >> Admob:mediumBanner:NoInventory_M_Ecpm :: ",
         E::MediumBannerNoInventory_M_Ecpm, "GG >> Admob:mediumBanner:Displayed_M_Ecpm", E::MediumBannerDisplayed_M_Ecpm,
         "GG >> Admob:mediumBanner:Closed", E::MediumBannerClosed_M_Ecpm, nullptr, nullptr, nullptr, nullptr},
        {"GG >> Admob:mediumBanner:LoadRequest_L_Ecpm", E::LoadMediumBanner_L_Ecpm,
         "GG >> Admob:mediumBanner:ShowCall_L_Ecpm", E::ShowMediumBanner_L_Ecpm,
         "GG >> Admob:mediumBanner:WillDisplay_L_Ecpm", "GG >> Admob:mediumBanner:Loaded_L_Ecpm",
         E::MediumBannerLoaded_L_Ecpm, "GG >> Admob:mediumBanner:NoInventory_L_Ecpm :: ",
         E::MediumBannerNoInventory_L_Ecpm, "GG >> Admob:mediumBanner:Displayed_L_Ecpm", E::MediumBannerDisplayed_L_Ecpm,
         "GG >> Admob:mediumBanner:Closed", E::MediumBannerClosed_L_Ecpm, nullptr, nullptr, nullptr, nullptr},
    }},
    AdLoadingStatus::NotLoaded,
    true,
    "GG >> Admob:mediumBanner:AdNotLoaded",
    "Medium Banner Error: ",
};

constexpr const char* kSmallHideLine = "GG >> Admob:smallBanner:Hide";
constexpr const char* kAdaptiveHideLine = "GG >> Admob:smallAdaptiveBanner:Hide";
constexpr const char* kMediumHideLine = "GG >> Admob:mediumBanner:Hide";
constexpr const char* kSmartHideLine = "GG >> Admob:smallSmartBanner:Hide";

int index(AdmobAdsManager::Tier t) { return static_cast<int>(t); }

// Converts by number, so the two enums must list their positions with the same values; a position
// added or moved in one of them has to be matched in the other, or banners turn up in the wrong
// place.
sc::AdPosition sdkPosition(AdPosition p) { return static_cast<sc::AdPosition>(static_cast<std::int32_t>(p)); }

// Runs `fn` on the next-tier event of `kind` that leads to `next` (Medium or Low).
template <class Fn>
void withEvent(AdmobAdsManager::BannerKind kind, AdmobAdsManager::Tier next, Fn fn) {
    using K = AdmobAdsManager::BannerKind;
    using M = AdmobAdsManager;
    // Anything but Medium is treated as Low; High is not a next tier. Each branch hands over the
    // event together with the load that answers it, so the subscribe, unsubscribe and raise
    // functions cannot pair them differently. The callable is generic because the events need not
    // share one type.
    const bool medium = next == M::Tier::Medium;
    switch (kind) {
        case K::Small:
            if (medium) fn(M::SmallBannerMediumECPM, &M::LoadSmallBanner);
            else fn(M::SmallBannerLowEcpm, &M::LoadSmallBanner);
            return;
        case K::Adaptive:
            if (medium) fn(M::SmallAdaptivebannerMediumEcpm, &M::LoadSmallAdaptiveBanner);
            else fn(M::SmallAdaptivebannerLowEcpm, &M::LoadSmallAdaptiveBanner);
            return;
        case K::Medium:
            if (medium) fn(M::MediumbannerMediumEcpm, &M::LoadMediumBanner);
            else fn(M::MediumbannerLowEcpm, &M::LoadMediumBanner);
            return;
    }
}

}  // namespace

// ---------------------------------------------------------------- per-kind state

namespace {

const BannerText& text(AdmobAdsManager::BannerKind k) {
    switch (k) {
        case AdmobAdsManager::BannerKind::Small: return kSmall;
        case AdmobAdsManager::BannerKind::Adaptive: return kAdaptive;
        // Medium leaves the switch for the return below it, so the function has a value on every
        // path; the other selectors by kind do the same.
        case AdmobAdsManager::BannerKind::Medium: break;
    }
    return kMedium;
}

const BannerTierText& text(AdmobAdsManager::BannerKind k, AdmobAdsManager::Tier t) {
    return text(k).tiers[static_cast<std::size_t>(index(t))];
}

}  // namespace

std::shared_ptr<sc::BannerView>& AdmobAdsManager::bannerView(BannerKind k, Tier t) {
    switch (k) {
        case BannerKind::Small: return AdmobFormats::slot(*this, AdmobFormats::kSmallBanner, t);
        case BannerKind::Adaptive: return AdmobFormats::slot(*this, AdmobFormats::kAdaptiveBanner, t);
        case BannerKind::Medium: break;
    }
    return AdmobFormats::slot(*this, AdmobFormats::kMediumBanner, t);
}

bool& AdmobAdsManager::bannerFlag(BannerKind k, Tier t) {
    return AdmobFormats::flag(tiered(k), t);
}

void AdmobAdsManager::resetBannerTier(BannerKind k) {
    Tier start = k == BannerKind::Small ? Tier::High : startingTier(OneIdsBanner_Setting, TwoIdsBanner_Setting);
    setTier(tiered(k), start);
}

void AdmobAdsManager::subscribeBannerNext(BannerKind k, Tier next) {
    // The callback type is taken from the event's own list, and the callback is a handle plus a
    // member function rather than a lambda. That gives it a value that can be compared, so
    // unsubscribeBannerNext can build an equal one and need not keep the original.
    withEvent(k, next, [this](auto& event, void (AdmobAdsManager::*load)()) {
        using Callback = typename std::decay_t<decltype(event)>::List::value_type;
        event.subscribe(Callback{sc::Handle<AdmobAdsManager>(this), load});
    });
}

void AdmobAdsManager::unsubscribeBannerNext(BannerKind k, Tier next) {
    withEvent(k, next, [this](auto& event, void (AdmobAdsManager::*load)()) {
        using Callback = typename std::decay_t<decltype(event)>::List::value_type;
        // Must be built from the same handle and method as in subscribeBannerNext, or the
        // subscription would stay and a later raise would still start the load.
        event.unsubscribe(Callback{sc::Handle<AdmobAdsManager>(this), load});
    });
}

void AdmobAdsManager::raiseBannerNext(BannerKind k, Tier next) {
    // Runs the loads subscribed for the next tier. The load method handed over by withEvent is
    // ignored, since the subscriptions already carry it.
    withEvent(k, next, [](auto& event, void (AdmobAdsManager::*)()) { event.raise(); });
}

namespace {

AdLoadingStatus& bannerStatus(AdmobAdsManager::BannerKind k) {
    switch (k) {
        case AdmobAdsManager::BannerKind::Small: return MediationHandler::smallBannerStatus;
        case AdmobAdsManager::BannerKind::Adaptive: return MediationHandler::smallAdaptiveBannerStatus;
        case AdmobAdsManager::BannerKind::Medium: break;
    }
    return MediationHandler::mediumBannerStatus;
}

}  // namespace

// ---------------------------------------------------------------- readiness

bool AdmobAdsManager::IsSmallBannerReady() { return isSmallBannerLoaded; }
// Readiness is a flag, not a look at the view: OnBannerLoaded sets it and OnBannerLoadFailed
// clears it. Showing an existing view, hiding it, a click or a close leaves the flag set, so
// loadBanner goes on refusing a new request.
bool AdmobAdsManager::IsSmallAdaptiveBannerReady() { return isSmallAdaptiveBannerLoaded; }
bool AdmobAdsManager::IsMediumBannerReady() { return isMediumBannerLoaded; }
bool AdmobAdsManager::IsSmallSmartBannerReady() { return isSmallSmartBannerLoaded; }

// ---------------------------------------------------------------- loads

void AdmobAdsManager::LoadSmallBanner() {
    // isSmallBannerFailed is set when the load at the low tier fails. While it stands, each call
    // ends here, including the load that showBannerSteps asks for when it finds no view, so a
    // fruitless round is not repeated on each show.
    if (!isAdmobInitialized || isSmallBannerFailed) return;
    loadBanner(BannerKind::Small);
}

// The adaptive banner has no failed flag: after its low tier fails, a later call begins a new
// round at the starting tier.
void AdmobAdsManager::LoadSmallAdaptiveBanner() { loadBanner(BannerKind::Adaptive); }

void AdmobAdsManager::LoadMediumBanner() {
    if (!isAdmobInitialized || isMediumBannerFailed) return;
    loadBanner(BannerKind::Medium);
}

// The guards every banner kind shares, the tier choice, and the hidden view.
void AdmobAdsManager::loadBanner(BannerKind k) {
    const bool ready = k == BannerKind::Small      ? IsSmallBannerReady()
                       : k == BannerKind::Adaptive ? IsSmallAdaptiveBannerReady()
                                                   : IsMediumBannerReady();
    if (ready || bannerStatus(k) == AdLoadingStatus::Loading || AdTypes != AdType::Ad || !online()) return;
    sc::MobileAdsSdk* sdk = sc::MobileAdsSdk::current();
    if (!sdk) return;
    auto t = currentTier(tiered(k));
    if (!t) return;
    const BannerTierText& r = text(k, *t);
    Log::Log(r.loadRequest);
    if (*t == Tier::High) subscribeBannerNext(k, Tier::Medium);
    if (*t == Tier::Medium) subscribeBannerNext(k, Tier::Low);
    ga(r.requestEvent);

    const bool medium = k == BannerKind::Medium;
    const std::string& unit =
        medium ? (*t == Tier::High     ? ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM
                  : *t == Tier::Medium ? ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM
                                       : ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM)
               : (*t == Tier::High     ? ADMOB_ID.ADMOB_BANNER_AD_ID_HIGH__ECPM
                  : *t == Tier::Medium ? ADMOB_ID.ADMOB_BANNER_AD_ID_MEDIUM__ECPM
                                       : ADMOB_ID.ADMOB_BANNER_AD_ID_LOW__ECPM);
    // The game is played in landscape: the adaptive banner spans the canvas width.
    const sc::AdSize size = k == BannerKind::Small      ? sc::AdSize::Banner()
                            : k == BannerKind::Adaptive ? sc::AdSize::AnchoredAdaptive(static_cast<int>(sc::UiRect::kCanvasW))
                                                        : sc::AdSize::MediumRectangle();
    const sc::AdPosition at = medium ? sc::AdPosition::BottomLeft : sc::AdPosition::Top;
    std::shared_ptr<sc::BannerView> view = sdk->CreateBannerView(unit, size, at);
    if (!view) {
        sc::Log::warning("GG >> Admob: the ads SDK gave no banner view for " + unit);
        return;
    }
    bannerView(k, *t) = view;
    noteRequest(bannerFormat(k), *t, unit);
    bindBannerEvents(k, *t, view);
    view->LoadAd(sc::AdRequest{});
    view->Hide();
}

// ---------------------------------------------------------------- view events

void AdmobAdsManager::BindSmallBannerEvents(const std::shared_ptr<sc::BannerView>& v) { bindBannerEvents(BannerKind::Small, Tier::High, v); }
// The suffix gives the tier in these nine wrappers: none is high, 2 is medium and 3 is low.
// loadBanner does not use them and calls bindBannerEvents directly.
void AdmobAdsManager::BindSmallBannerEvents2(const std::shared_ptr<sc::BannerView>& v) { bindBannerEvents(BannerKind::Small, Tier::Medium, v); }
void AdmobAdsManager::BindSmallBannerEvents3(const std::shared_ptr<sc::BannerView>& v) { bindBannerEvents(BannerKind::Small, Tier::Low, v); }
void AdmobAdsManager::BindSmallAdaptiveBannerEvents(const std::shared_ptr<sc::BannerView>& v) { bindBannerEvents(BannerKind::Adaptive, Tier::High, v); }
void AdmobAdsManager::BindSmallAdaptiveBannerEvents2(const std::shared_ptr<sc::BannerView>& v) { bindBannerEvents(BannerKind::Adaptive, Tier::Medium, v); }
void AdmobAdsManager::BindSmallAdaptiveBannerEvents3(const std::shared_ptr<sc::BannerView>& v) { bindBannerEvents(BannerKind::Adaptive, Tier::Low, v); }
void AdmobAdsManager::BindMediumBannerEvents(const std::shared_ptr<sc::BannerView>& v) { bindBannerEvents(BannerKind::Medium, Tier::High, v); }
void AdmobAdsManager::BindMediumBannerEvents2(const std::shared_ptr<sc::BannerView>& v) { bindBannerEvents(BannerKind::Medium, Tier::Medium, v); }
void AdmobAdsManager::BindMediumBannerEvents3(const std::shared_ptr<sc::BannerView>& v) { bindBannerEvents(BannerKind::Medium, Tier::Low, v); }

void AdmobAdsManager::bindBannerEvents(BannerKind k, Tier t, const std::shared_ptr<sc::BannerView>& view) {
    std::weak_ptr<sc::BannerView> weak = view;  // the view holds these handlers
    sc::BannerEvents events;
    // Kind and tier are captured by value, so each event is judged by the tier whose request
    // created the view, not by the tier the flags stand at when it arrives. The handlers compare
    // the two through bannerFlag(k, t).
    events.OnBannerAdLoaded = onGameThreadDo<>([k, t, weak](AdmobAdsManager& m) { m.OnBannerLoaded(k, t, weak); });
    events.OnBannerAdLoadFailed = onGameThreadDo<sc::LoadAdError>(
        [k, t](AdmobAdsManager& m, sc::LoadAdError error) { m.OnBannerLoadFailed(k, t, error); });
    events.OnAdClicked = onGameThreadDo<>([k, t](AdmobAdsManager& m) { m.OnBannerClicked(k, t); });
    events.OnAdFullScreenContentClosed = onGameThreadDo<>([k, t](AdmobAdsManager& m) { m.OnBannerClosed(k, t); });
    view->SetEvents(std::move(events));
}

namespace {

// The small and medium flags are static members, but the adaptive one belongs to the manager
// object, so the caller passes it in for this free function to return.
bool& loadedFlagOf(AdmobAdsManager::BannerKind k, bool& adaptiveLoaded) {
    switch (k) {
        case AdmobAdsManager::BannerKind::Small: return AdmobAdsManager::isSmallBannerLoaded;
        case AdmobAdsManager::BannerKind::Adaptive: return adaptiveLoaded;
        case AdmobAdsManager::BannerKind::Medium: break;
    }
    return AdmobAdsManager::isMediumBannerLoaded;
}

}  // namespace

void AdmobAdsManager::OnBannerLoaded(BannerKind k, Tier t, std::weak_ptr<sc::BannerView> view) {
    const BannerTierText& r = text(k, t);
    if (r.loadedAlways) {
        auto v = view.lock();
        Log::Log(std::string(r.loadedAlways) + (v ? v->GetResponseInfo() : std::string("null")));
    }
    noteArrival(bannerFormat(k), t);
    if (!bannerFlag(k, t)) return;
    bannerStatus(k) = AdLoadingStatus::Loaded;
    loadedFlagOf(k, isSmallAdaptiveBannerLoaded) = true;
    if (t == Tier::High) unsubscribeBannerNext(k, Tier::Medium);
    if (t == Tier::Medium) unsubscribeBannerNext(k, Tier::Low);
    setTier(tiered(k), t);
    Log::Log(r.loaded);
    ga(r.loadedEvent);
}

void AdmobAdsManager::OnBannerLoadFailed(BannerKind k, Tier t, const sc::LoadAdError& error) {
    const BannerTierText& r = text(k, t);
    if (r.failedAlways) sc::Log::error(std::string(r.failedAlways) + error.ToString());
    noteError(bannerFormat(k), error.ToString());
    if (!bannerFlag(k, t)) return;
    bannerStatus(k) = text(k).statusAfterFailure;
    loadedFlagOf(k, isSmallAdaptiveBannerLoaded) = false;
    Log::Log(r.noInventory + error.ToString());
    ga(r.noInventoryEvent);
    switch (t) {
        case Tier::High:
            bannerFlag(k, Tier::High) = false;
            bannerFlag(k, Tier::Medium) = true;
            raiseBannerNext(k, Tier::Medium);
            break;
        case Tier::Medium:
            setTier(tiered(k), Tier::Low);
            raiseBannerNext(k, Tier::Low);
            break;
        case Tier::Low:
            resetBannerTier(k);
            if (k == BannerKind::Small) isSmallBannerFailed = true;
            if (k == BannerKind::Medium) isMediumBannerFailed = true;
            break;
    }
}

void AdmobAdsManager::OnBannerClicked(BannerKind k, Tier t) {
    const BannerTierText& r = text(k, t);
    if (r.clickedAlways) Log::Log(r.clickedAlways);
    if (!bannerFlag(k, t)) return;
    const bool movesFlags = text(k).clickMovesFlags;
    switch (t) {
        case Tier::High:
            unsubscribeBannerNext(k, Tier::Medium);
            if (movesFlags) setTier(tiered(k), Tier::High);
            break;
        case Tier::Medium: unsubscribeBannerNext(k, Tier::Low); break;
        case Tier::Low:
            if (movesFlags) resetBannerTier(k);
            break;
    }
    Log::Log(r.clicked);
    ga(r.clickedEvent);
}

void AdmobAdsManager::OnBannerClosed(BannerKind k, Tier t) {
    const BannerTierText& r = text(k, t);
    if (r.closedAlways) Log::Log(r.closedAlways);
    if (!bannerFlag(k, t)) return;
    switch (t) {
        case Tier::High:
            unsubscribeBannerNext(k, Tier::Medium);
            setTier(tiered(k), Tier::High);
            break;
        case Tier::Medium:
            unsubscribeBannerNext(k, Tier::Low);
            resetBannerTier(k);
            break;
        case Tier::Low: resetBannerTier(k); break;
    }
    Log::Log(r.closed);
    ga(r.closedEvent);
}

// ---------------------------------------------------------------- shows

void AdmobAdsManager::ShowSmallBanner(AdPosition pos) { showBanner(BannerKind::Small, pos); }
void AdmobAdsManager::ShowSmallAdaptiveBanner(AdPosition pos) { showBanner(BannerKind::Adaptive, pos); }
void AdmobAdsManager::ShowMediumBanner(AdPosition pos) { showBanner(BannerKind::Medium, pos); }

void AdmobAdsManager::showBanner(BannerKind k, AdPosition pos) {
    if (!isAdmobInitialized || AdTypes != AdType::Ad) return;
    // A standard exception from the steps below is logged under the kind's prefix and goes no
    // further, so a failed banner does not break the caller, such as the return from an app-open
    // ad.
    try {
        showBannerSteps(k, pos);
    } catch (const std::exception& e) {
        sc::Log::error(std::string(text(k).errorPrefix) + e.what());
    }
}

void AdmobAdsManager::showBannerSteps(BannerKind k, AdPosition pos) {
    auto t = currentTier(tiered(k));
    if (!t) return;
    const BannerTierText& r = text(k, *t);
    Log::Log(r.showCall);
    ga(r.showEvent);
    if (const std::shared_ptr<sc::BannerView>& view = bannerView(k, *t)) {
        Log::Log(r.willDisplay);
        if (k == BannerKind::Medium && pos == AdPosition::BottomLeft) {
            Show_MediumBanner = true;
            Medium_BottomLeft = true;
            Medium_BottomRight = false;
        } else if (k == BannerKind::Medium && pos == AdPosition::BottomRight) {
            Show_MediumBanner = true;
            Medium_BottomLeft = false;
            Medium_BottomRight = true;
        }
        view->Hide();
        view->Show();
        view->SetPosition(sdkPosition(pos));
        return;
    }
    if (*t != Tier::Low) return;
    switch (k) {
        case BannerKind::Small: LoadSmallBanner(); break;
        case BannerKind::Adaptive:
            Log::Log(text(k).lowWithoutView);
            isSmallAdaptiveBannerLoaded = false;
            smallAdaptiveBannerStatus = AdLoadingStatus::NoInventory;
            LoadSmallAdaptiveBanner();
            break;
        case BannerKind::Medium:
            Log::Log(text(k).lowWithoutView);
            Show_MediumBanner = false;
            Medium_BottomLeft = false;
            Medium_BottomRight = false;
            LoadMediumBanner();
            break;
    }
}

// ---------------------------------------------------------------- hides

void AdmobAdsManager::hideBannerViews(BannerKind k) {
    // All three tiers are hidden, not just the current one, because a view shown earlier can still
    // be on screen after the flags have moved to another tier.
    for (Tier t : {Tier::High, Tier::Medium, Tier::Low})
        if (const auto& view = bannerView(k, t)) view->Hide();
}

void AdmobAdsManager::HideSmallBannerEvent() {
    Log::Log(kSmallHideLine);
    hideBannerViews(BannerKind::Small);
}

void AdmobAdsManager::HideSmallAdaptiveBannerEvent() {
    for (Tier t : {Tier::High, Tier::Medium, Tier::Low}) {
        if (const auto& view = bannerView(BannerKind::Adaptive, t)) {
            Log::Log(kAdaptiveHideLine);
            view->Hide();
        }
    }
}

void AdmobAdsManager::HideMediumBannerEvent() {
    // Hides the views and then forgets the corner: after this an app-open ad does not bring the
    // medium banner back until ShowMediumBanner is called again with a bottom corner.
    HideMediumBannerApOpen();
    Show_MediumBanner = false;
    Medium_BottomLeft = false;
    Medium_BottomRight = false;
}

void AdmobAdsManager::HideMediumBannerApOpen() {
    // Leaves Show_MediumBanner and the corner flags alone, which is the difference from
    // HideMediumBannerEvent; showBannersAfterAppOpen relies on them to restore the banner.
    Log::Log(kMediumHideLine);
    hideBannerViews(BannerKind::Medium);
}

void AdmobAdsManager::HideSmallSmartBannerEvent() {
    auto t = currentTier(Tiered::SmartBanner);
    if (!t) return;
    const auto& view = AdmobFormats::slot(*this, AdmobFormats::kSmartBanner, *t);
    if (!view) return;
    Log::Log(kSmartHideLine);
    view->Hide();
}

// ---------------------------------------------------------------- position wrappers

void AdmobAdsManager::ShowTopAdaptiveBanner() {
    // These wrappers go through the instance handle and do nothing while no manager exists, so
    // callers need no check of their own.
    if (AdmobAdsManager* m = instance.get()) m->showSAdaptiveBanner(AdPosition::Top);
}

void AdmobAdsManager::HideTopAdaptiveBanner() {
    if (AdmobAdsManager* m = instance.get()) m->HideSmallAdaptiveBanner();
}

void AdmobAdsManager::ShowBottomLeftLargeBanner() {
    if (AdmobAdsManager* m = instance.get()) m->ShowMbanner(AdPosition::BottomLeft);
}

void AdmobAdsManager::ShowBottomRightLargeBanner() {
    if (AdmobAdsManager* m = instance.get()) m->ShowMbanner(AdPosition::BottomRight);
}

void AdmobAdsManager::HideBottomLeftLargeBanner() {
    // Both bottom hides make the same call and pass no corner, so the left one is no different
    // from the right one.
    if (AdmobAdsManager* m = instance.get()) m->hideMediumBanner();
}

void AdmobAdsManager::HideBottomRightLargeBanner() {
    if (AdmobAdsManager* m = instance.get()) m->hideMediumBanner();
}
