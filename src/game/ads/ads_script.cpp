// The second ad manager: start-up and consent, AdMob banners and full-screen
// ads, the second network, the interstitial choosers, and its reflection.
#include "game/ads/ads_script.h"

#include <utility>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/ui/widgets.h"
#include "game/ads/ad_timeline.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/consent_flow.h"
#include "game/analytics/game_events.h"
#include "game/menu/main_menu.h"

// Loads ads ahead of need, shows them on request, and asks for a new load when nothing can be
// shown. Start fills the unit identifiers, begins the consent request and, with EnableADs on,
// starts both networks; load answers arrive later through onGameThread, which parks each ad in a
// member. The show methods read those members and hold the main manager's return before an ad
// covers the app. The interstitial choosers are chains of small steps that report whether they
// showed something, so a network order is simply a call order. Identifiers must be filled before a
// request, since requests read them when called.
sc::Handle<AdsScript> AdsScript::instance;

namespace {

// The network's published sample units, used with isTest.
constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestRewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kTestAppOpenId = "ca-app-pub-3940256099942544/3419835294";

// Given to the main menu after a rewarded video shown with RewardNumer 0. The amount in the SDK's
// own reward object is not used.
constexpr int kRewardCoins = 300;
// The landscape screen width, for the anchored adaptive banner.
constexpr int kScreenWidth = static_cast<int>(sc::UiRect::kCanvasW);

// Wraps `fn(AdsScript&, args...)` as an SDK callback: the call is handed to the
// game thread and dropped there if the component is gone by then.
template <class... Args, class Fn>
auto onGameThread(AdsScript* self, Fn fn) {
    // The callback may run long after this call, so it carries a handle rather than the raw
    // pointer, which could dangle. The queue is looked up here so that the callback need not ask
    // the engine for it on whatever thread the SDK uses.
    sc::Handle<AdsScript> handle(self);
    sc::GameThreadQueue* queue = &sc::engine().gameThread();
    return [handle, queue, fn](Args... args) {
        // Arguments are captured by value because the SDK's own objects may be gone when the task
        // runs. The lambda must be mutable: otherwise the captured copies would be const and
        // std::move would quietly copy them.
        queue->post([handle, fn, args...]() mutable {
            // The handle is resolved when the task runs, not when it is posted, so a component
            // destroyed while the task was queued is noticed too.
            if (AdsScript* s = handle.get()) fn(*s, std::move(args)...);
        });
    };
}

// Returns null, with a warning, when the session has no AdMob SDK. Callers test the result and
// skip their request, which leaves the ad they already hold in place.
sc::MobileAdsSdk* adsSdk() {
    sc::MobileAdsSdk* sdk = sc::MobileAdsSdk::current();
    if (!sdk) sc::Log::warning("AdsScript: no ads SDK in this session");
    return sdk;
}

// The counterpart of adsSdk for the second network, with the same rule: a null result means the
// caller does nothing beyond the warning logged here.
sc::VideoAdsSdk* videoSdk() {
    sc::VideoAdsSdk* sdk = sc::VideoAdsSdk::current();
    if (!sdk) sc::Log::warning("AdsScript: no second ad network in this session");
    return sdk;
}

// Gives an empty string when there is no error. The load handlers need that, because they also
// treat a null ad without an error as a failure and still build a log line from it.
std::string errorText(const std::optional<sc::LoadAdError>& error) { return error ? error->ToString() : std::string(); }

// The value stays in micros, millionths of the currency unit, and is not scaled. An app-open ad
// worth 0.0025 USD arrives as 2500 and reads "App open ad paid 2500 USD."
std::string paidText(const char* what, const sc::AdValue& v) {
    return std::string(what) + " paid " + std::to_string(v.valueMicros) + " " + v.currencyCode + ".";
}

// A full-screen ad of this manager takes the app to the background like one of the
// main manager's, so the main manager must not take the return for the player's
// own: its ForeGroundedAD is set before the show, and cleared again when the show
// puts nothing on screen (then no return comes to clear it).
void holdMainManagerReturn(bool held) {
    // Without a live main manager there is no flag to set, so the call does nothing.
    if (AdmobAdsManager* m = AdmobAdsManager::instance.get()) m->ForeGroundedAD = held;
}

// The handlers every AdMob full-screen ad of this manager gets: its revenue goes
// to analytics, and a failed show lets go of the main manager's return.
sc::FullScreenContentEvents fullScreenEvents(AdsScript* self, const char* format, const std::string& unit) {
    sc::FullScreenContentEvents e;
    // The unit is copied into the callback, so revenue is reported under the unit passed in when
    // the ad loaded, even if the identifier member changes later. The format is kept as a bare
    // pointer, so callers must pass text that outlives the ad, such as a string literal.
    e.OnAdPaid = onGameThread<sc::AdValue>(self, [format, unit](AdsScript&, sc::AdValue v) {
        reportAdRevenue(game_events::kPlatformAdmob, format, unit, v.valueMicros, v.currencyCode);
    });
    e.OnAdFullScreenContentFailed = onGameThread<sc::AdError>(self, [](AdsScript&, sc::AdError) { holdMainManagerReturn(false); });
    return e;
}

}  // namespace

// ---------------------------------------------------------------- start-up

void AdsScript::Start() {
    instance = sc::Handle<AdsScript>(this);
    sc::engine().world().makePersistent(gameObject());
    // These copies must be made before a second-network load. OnVidroAdLoaded recognises the
    // interstitial by _androidAdUnitId while the load itself uses _adUnitId, so the two have to
    // hold the same text for the loaded flag to be set.
    _adUnitId = _androidAdUnitId;
    _adUnitId_Banner = _androidAdUnitId_Banner;
    _adUnitId_RewardedAds = _androidAdUnitId_RewardedAds;
    requestConsent();
    // Runs ahead of the EnableADs check, so the identifiers are filled even when ads are off, and
    // ahead of LoadAllAds, which sends them with its requests.
    fillIdentifiers();
    if (!EnableADs) return;
    // The completion callback is empty because no step here depends on it; LoadAllAds follows
    // straight away.
    if (sc::MobileAdsSdk* sdk = adsSdk()) sdk->Initialize([](const sc::InitializationStatus&) {});
    LoadAllAds();
    // This only starts the second network. Its first loads are made in
    // OnVidroInitializationComplete, once the network reports that it is ready.
    InitializeAds();
}

// Copies either the sample units or the configured Main identifiers into the members that the
// requests read. Changing a Main field after start-up has no effect until this runs again.
void AdsScript::fillIdentifiers() {
    if (isTest) {
        BannerId = kTestBannerId;
        InterstitialID = kTestInterstitialId;
        // In test mode both interstitial members share one sample unit, yet they are still loaded
        // and kept as two separate ads, so the choosers take the same path as with live units.
        HighEcpmInterstitialID = kTestInterstitialId;
        RewardedId = kTestRewardedId;
        RewardedInterstitialID = kTestRewardedInterstitialId;
        AdOpen = kTestAppOpenId;
    } else {
        AppId = MainAppId;
        BannerId = MainBannerId;
        InterstitialID = MainInterstitialID;
        HighEcpmInterstitialID = MainHighEcpmInterstitialID;
        RewardedId = MainRewardedId;
        RewardedInterstitialID = MainRewardedInterstitialID;
        AdOpen = MainAdOpen;
    }
    // Set the same way in both modes, since the second network is told about testing through the
    // isTest argument in InitializeAds rather than through a different identifier.
    VidroId = MainVidroId;
}

// ---------------------------------------------------------------- consent (consent_flow.h)

void AdsScript::requestConsent() {
    ConsentFlow<AdsScript>::Request(*this, ConsentTestDeviceId,
                                    "AdsScript: no consent SDK in this session: consent is not requested");
}

// ---------------------------------------------------------------- banners

struct AdsScript::BannerSpot {
    enum class Size { Adaptive, Standard, MediumRectangle };
    // Pointers to members rather than to objects, so one static table can serve the component:
    // this->*spot.view yields the actual view of the instance at hand. The requested pointer leads
    // to the Req_ flag that decides whether start-up loads this banner.
    std::shared_ptr<sc::BannerView> AdsScript::*view;
    bool AdsScript::*requested;
    Size size;
    sc::AdPosition position;
    bool bigBanner;  // also gated by MainBigBanner
};

namespace {
// Rows of AdsScript::kBanners, in the order of the banner table.
enum BannerRow {
    // These values index kBanners directly, so a row must be added or moved at the same place in
    // both lists. For example, kTopLeftLarge is 7 and must match the eighth row of the table; a
    // mismatch would still compile and drive the wrong banner.
    kTopAdaptive,
    kTopLeft,
    kTopRight,
    kTopCenter,
    kBottomLeft,
    kBottomRight,
    kBottomCenter,
    kTopLeftLarge,
    kTopRightLarge,
    kBottomLeftLarge,
    kBottomRightLarge,
};
}  // namespace

// Request, show and hide all go through these rows, so a banner's size, place and gating are
// changed here alone. The array length must follow the number of rows: with too few rows the
// remaining entries would hold null member pointers, and the loops over the table would
// dereference them.
const AdsScript::BannerSpot AdsScript::kBanners[11] = {
    {&AdsScript::TopAdaptiveBanner, &AdsScript::Req_TopAdaptiveBanner, BannerSpot::Size::Adaptive, sc::AdPosition::Top, false},
    {&AdsScript::TopLeftBanner, &AdsScript::Req_TopLeftBanner, BannerSpot::Size::Standard, sc::AdPosition::TopLeft, false},
    {&AdsScript::TopRightBanner, &AdsScript::Req_TopRightBanner, BannerSpot::Size::Standard, sc::AdPosition::TopRight, false},
    {&AdsScript::TopCenterBanner, &AdsScript::Req_TopCenterBanner, BannerSpot::Size::Standard, sc::AdPosition::Top, false},
    {&AdsScript::BottomLeftBanner, &AdsScript::Req_BottomLeftBanner, BannerSpot::Size::Standard, sc::AdPosition::BottomLeft, false},
    {&AdsScript::BottomRightBanner, &AdsScript::Req_BottomRightBanner, BannerSpot::Size::Standard, sc::AdPosition::BottomRight, false},
    {&AdsScript::BottomCenterBanner, &AdsScript::Req_BottomCenterBanner, BannerSpot::Size::Standard, sc::AdPosition::Bottom, false},
    {&AdsScript::TopLeftLargeBanner, &AdsScript::Req_TopLeftLargeBanner, BannerSpot::Size::MediumRectangle, sc::AdPosition::TopLeft, false},
    {&AdsScript::TopRightLargeBanner, &AdsScript::Req_TopRightLargeBanner, BannerSpot::Size::MediumRectangle, sc::AdPosition::TopRight, false},
    {&AdsScript::BottomLeftLargeBanner, &AdsScript::Req_BottomLeftLargeBanner, BannerSpot::Size::MediumRectangle, sc::AdPosition::BottomLeft, false},
    {&AdsScript::BottomRightLargeBanner, &AdsScript::Req_BottomRightLargeBanner, BannerSpot::Size::MediumRectangle, sc::AdPosition::BottomRight, true},
};

// Creates the view for one table row and stores it in that row's member, replacing the reference
// to an earlier view. EnableADs and MainBigBanner are not checked here; LoadAllAds applies the
// big-banner gate before calling.
void AdsScript::requestBanner(const BannerSpot& spot) {
    sc::MobileAdsSdk* sdk = adsSdk();
    if (!sdk) return;
    // The adaptive size needs a width and gets the full canvas width, while the other two sizes
    // are fixed by the SDK.
    sc::AdSize size = spot.size == BannerSpot::Size::Adaptive          ? sc::AdSize::AnchoredAdaptive(kScreenWidth)
                      : spot.size == BannerSpot::Size::MediumRectangle ? sc::AdSize::MediumRectangle()
                                                                       : sc::AdSize::Banner();
    std::shared_ptr<sc::BannerView>& view = this->*spot.view;
    view = sdk->CreateBannerView(BannerId, size, spot.position);
    view->LoadAd(sc::AdRequest{});
    // Loading a banner would otherwise let it appear by itself. Hiding it at once keeps it off the
    // screen until showBanner is called.
    view->Hide();
}

// Shows a view that was requested earlier and never starts a load: if the spot has no view yet,
// nothing happens. With MainBigBanner off, the row marked bigBanner is skipped even if its view
// exists.
void AdsScript::showBanner(const BannerSpot& spot) {
    if (!EnableADs || (spot.bigBanner && !MainBigBanner)) return;
    if (const auto& view = this->*spot.view) view->Show();
}

// Uses the same gates as showBanner. The view is only hidden and stays in its member, so a later
// show needs no new request.
void AdsScript::hideBanner(const BannerSpot& spot) {
    if (!EnableADs || (spot.bigBanner && !MainBigBanner)) return;
    if (const auto& view = this->*spot.view) view->Hide();
}

// The methods below add nothing but a fixed row, giving each banner its own parameterless entry
// points. Those names are also registered as text handlers at the end, spelling included, so a
// rename has to be made there and wherever the text is used.
void AdsScript::RequestTopAdaptiveBanner() { requestBanner(kBanners[kTopAdaptive]); }
void AdsScript::ShowTopAdaptiveBanner() { showBanner(kBanners[kTopAdaptive]); }
void AdsScript::HideTopAdaptiveBanner() { hideBanner(kBanners[kTopAdaptive]); }
void AdsScript::RequestTopLeftBanner() { requestBanner(kBanners[kTopLeft]); }
void AdsScript::ShowTopLeftBanner() { showBanner(kBanners[kTopLeft]); }
void AdsScript::HideTopLeftBanner() { hideBanner(kBanners[kTopLeft]); }
void AdsScript::RequestTopRightBanner() { requestBanner(kBanners[kTopRight]); }
void AdsScript::ShowTopRighttBanner() { showBanner(kBanners[kTopRight]); }
void AdsScript::HideTopRightBanner() { hideBanner(kBanners[kTopRight]); }
void AdsScript::RequestTopCenterBanner() { requestBanner(kBanners[kTopCenter]); }
void AdsScript::ShowTopCentertBanner() { showBanner(kBanners[kTopCenter]); }
void AdsScript::HideTopCenterBanner() { hideBanner(kBanners[kTopCenter]); }
void AdsScript::RequestBottomLeftBanner() { requestBanner(kBanners[kBottomLeft]); }
void AdsScript::ShowBottomLeftBanner() { showBanner(kBanners[kBottomLeft]); }
void AdsScript::HideBottomLeftBanner() { hideBanner(kBanners[kBottomLeft]); }
void AdsScript::RequestBottomRightBanner() { requestBanner(kBanners[kBottomRight]); }
void AdsScript::ShowBottomRighttBanner() { showBanner(kBanners[kBottomRight]); }
void AdsScript::HideBottomRightBanner() { hideBanner(kBanners[kBottomRight]); }
void AdsScript::RequestBottomCenterBanner() { requestBanner(kBanners[kBottomCenter]); }
void AdsScript::ShowBottomCentertBanner() { showBanner(kBanners[kBottomCenter]); }
void AdsScript::HideBottomCenterBanner() { hideBanner(kBanners[kBottomCenter]); }
void AdsScript::RequestTopLeftLargeBanner() { requestBanner(kBanners[kTopLeftLarge]); }
void AdsScript::ShowTopLeftLargeBanner() { showBanner(kBanners[kTopLeftLarge]); }
void AdsScript::HideTopLeftLargeBanner() { hideBanner(kBanners[kTopLeftLarge]); }
void AdsScript::RequestTopRightLargeBanner() { requestBanner(kBanners[kTopRightLarge]); }
void AdsScript::ShowTopRightLargeBanner() { showBanner(kBanners[kTopRightLarge]); }
void AdsScript::HideTopRightLargeBanner() { hideBanner(kBanners[kTopRightLarge]); }
void AdsScript::RequestBottomLeftLargeBanner() { requestBanner(kBanners[kBottomLeftLarge]); }
void AdsScript::ShowBottomLeftLargeBanner() { showBanner(kBanners[kBottomLeftLarge]); }
void AdsScript::HideBottomLeftLargeBanner() { hideBanner(kBanners[kBottomLeftLarge]); }
void AdsScript::RequestBottomRightLargeBanner() { requestBanner(kBanners[kBottomRightLarge]); }
void AdsScript::ShowBottomRightLargeBanner() { showBanner(kBanners[kBottomRightLarge]); }
void AdsScript::HideBottomRightLargeBanner() { hideBanner(kBanners[kBottomRightLarge]); }

// Hides the banners whose Req_ flag is set and leaves their views loaded. Full-screen ads and the
// second network's banner are not touched.
void AdsScript::RemoveAllAds() {
    if (!EnableADs) return;
    for (const BannerSpot& spot : kBanners)
        if (this->*spot.requested) hideBanner(spot);
}

// ---------------------------------------------------------------- start-time requests

void AdsScript::LoadAllAds() {
    // Requests go out without waiting for one another; each answer fills its own member when it
    // arrives, so the order here does not fix the order in which ads become ready.
    if (Req_AppOpen) RequestAppOpen();
    for (const BannerSpot& spot : kBanners)
        if (this->*spot.requested && (!spot.bigBanner || MainBigBanner)) requestBanner(spot);
    if (Req_RewardedVideo) RequestRewardedVideo();
    if (Req_RewardedInterstitial) RequestRewardedInterstitial();
    // The two interstitials have no Req_ flag and are loaded on each call, since the choosers rely
    // on having both at hand.
    RequestHighEcpmInterstitial();
    RequestInterstitial();
}

// ---------------------------------------------------------------- interstitials

void AdsScript::RequestInterstitial() {
    // Only sends the request. Interstitial keeps its present ad until a new one has loaded, so a
    // failed request does not discard an ad that can still be shown.
    sc::Log::info("Loading the interstitial ad.");
    if (sc::MobileAdsSdk* sdk = adsSdk())
        sdk->LoadInterstitial(InterstitialID, sc::AdRequest{},
                              onGameThread<std::shared_ptr<sc::InterstitialAd>, std::optional<sc::LoadAdError>>(
                                  this, [](AdsScript& s, auto ad, auto e) { s.OnInterstitialLoaded(std::move(ad), std::move(e)); }));
}

void AdsScript::OnInterstitialLoaded(std::shared_ptr<sc::InterstitialAd> ad, std::optional<sc::LoadAdError> error) {
    if (error || !ad) {
        sc::Log::info("interstitial ad failed to load an ad with error : " + errorText(error));
        return;
    }
    sc::Log::info("Interstitial ad loaded with response : " + ad->GetResponseInfo());
    // Events are attached while the local pointer still owns the ad; after the move on the next
    // line it is null and could not be used.
    ad->SetEvents(fullScreenEvents(this, "interstitial", InterstitialID));
    Interstitial = std::move(ad);
}

void AdsScript::RequestHighEcpmInterstitial() {
    sc::Log::info("Loading the highecpm interstitial ad.");
    if (sc::MobileAdsSdk* sdk = adsSdk())
        sdk->LoadInterstitial(HighEcpmInterstitialID, sc::AdRequest{},
                              onGameThread<std::shared_ptr<sc::InterstitialAd>, std::optional<sc::LoadAdError>>(
                                  this, [](AdsScript& s, auto ad, auto e) { s.OnHighEcpmInterstitialLoaded(std::move(ad), std::move(e)); }));
}

// Follows the same path as OnInterstitialLoaded but fills its own member and reports revenue under
// its own unit, so the two ads never overwrite each other.
void AdsScript::OnHighEcpmInterstitialLoaded(std::shared_ptr<sc::InterstitialAd> ad,
                                             std::optional<sc::LoadAdError> error) {
    if (error || !ad) {
        sc::Log::info("highecpm interstitial ad failed to load an ad with error : " + errorText(error));
        return;
    }
    sc::Log::info("highecpm Interstitial ad loaded with response : " + ad->GetResponseInfo());
    ad->SetEvents(fullScreenEvents(this, "interstitial", HighEcpmInterstitialID));
    HighEcpm_Interstitial = std::move(ad);
}

// Applies to the normal interstitial only; the high-eCPM one is left as it is.
void AdsScript::DestroyInterstitial() {
    if (Interstitial) Interstitial->Destroy();
}

// ---------------------------------------------------------------- interstitial choosers

bool AdsScript::highEcpmStep() {
    // The contract of the steps: false means nothing was shown and nothing changed, so the caller
    // may try the next step; true means a show was started and a replacement ordered. CanShowAd is
    // asked besides the null test because the member still points to an ad after it has been
    // shown.
    if (!HighEcpm_Interstitial || !HighEcpm_Interstitial->CanShowAd()) return false;
    // Must come before Show, because the app can go to the background as soon as the ad opens and
    // the main manager has to find the flag already set.
    holdMainManagerReturn(true);
    HighEcpm_Interstitial->Show();
    // Ordered right away so that the next request for an interstitial has a chance of finding a
    // loaded ad.
    RequestHighEcpmInterstitial();
    return true;
}

// The same contract as highEcpmStep, for the normal unit. Each step reloads only the unit it used,
// so the other ad stays ready for the next time.
bool AdsScript::normalStep() {
    if (!Interstitial || !Interstitial->CanShowAd()) return false;
    holdMainManagerReturn(true);
    Interstitial->Show();
    RequestInterstitial();
    return true;
}

// The second network offers no ad object to ask, so Vidro_Inter_Loaded stands for its state.
// Clearing the flag first means a second call before the next load is confirmed returns false and
// lets the chooser move on. EnableADs is not checked here; callers that want that gate apply it
// themselves.
bool AdsScript::networkStep() {
    if (!Vidro_Inter_Loaded) return false;
    Vidro_Inter_Loaded = false;  // the show uses the network's load up
    ShowAd_Vidro_Inter();
    LoadAd_VidroInterstitial();
    return true;
}

// Tries high-eCPM, then normal, then the second network, stopping at the first that shows. For
// example, if high-eCPM is not ready but normal is, normal is shown and only normal is reloaded.
// With EnableADs off the AdMob steps are skipped and only the second network is tried.
void AdsScript::admobFirst() {
    if (EnableADs && (highEcpmStep() || normalStep())) return;
    if (networkStep()) return;
    // Reached only when no step showed an ad, so everything is requested again for the next
    // attempt, with the AdMob requests still subject to EnableADs.
    if (EnableADs) {
        RequestHighEcpmInterstitial();
        RequestInterstitial();
    }
    LoadAd_VidroInterstitial();
}

// The same three steps with the second network in front. With EnableADs off the choice ends after
// that network, and a failed attempt reloads only its interstitial.
void AdsScript::networkFirst() {
    if (networkStep()) return;
    if (!EnableADs) {
        LoadAd_VidroInterstitial();
        return;
    }
    if (highEcpmStep() || normalStep()) return;
    RequestHighEcpmInterstitial();
    RequestInterstitial();
    LoadAd_VidroInterstitial();
}

void AdsScript::LevelComplete() { VidroFirst ? networkFirst() : admobFirst(); }
void AdsScript::LevelFail() { VidroFirst ? networkFirst() : admobFirst(); }
// The order is drawn anew at each pause: a 1 tries AdMob first, another result the second network.
// VidroFirst plays no part here.
void AdsScript::LevelPause() { sc::Random::range(0, 2) == 1 ? admobFirst() : networkFirst(); }
// Tries the second network first whatever VidroFirst says.
void AdsScript::LevelPlay() { networkFirst(); }

// Differs from the level choosers in two ways: EnableADs switches off the whole method, the second
// network included, and with VidroFirst off the second network is neither tried nor reloaded.
void AdsScript::ShowInterstitial() {
    if (!EnableADs) return;
    if (VidroFirst) {
        // Network-first, but the normal unit is asked again before the high-eCPM one.
        if (networkStep() || highEcpmStep() || normalStep()) return;
        RequestInterstitial();
        RequestHighEcpmInterstitial();
        LoadAd_VidroInterstitial();
        return;
    }
    if (highEcpmStep() || normalStep()) return;
    RequestInterstitial();
    RequestHighEcpmInterstitial();
}

// ---------------------------------------------------------------- rewarded video

void AdsScript::RequestRewardedVideo() {
    sc::Log::info("Loading the rewarded ad.");
    if (sc::MobileAdsSdk* sdk = adsSdk())
        sdk->LoadRewarded(RewardedId, sc::AdRequest{},
                          onGameThread<std::shared_ptr<sc::RewardedAd>, std::optional<sc::LoadAdError>>(
                              this, [](AdsScript& s, auto ad, auto e) { s.OnRewardedLoaded(std::move(ad), std::move(e)); }));
}

// A null ad counts as a failure even without an error, so rewardedAd is only ever replaced by an
// ad that exists.
void AdsScript::OnRewardedLoaded(std::shared_ptr<sc::RewardedAd> ad, std::optional<sc::LoadAdError> error) {
    if (error || !ad) {
        sc::Log::info("Rewarded ad failed to load an ad with error : " + errorText(error));
        return;
    }
    sc::Log::info("Rewarded ad loaded with response : " + ad->GetResponseInfo());
    ad->SetEvents(fullScreenEvents(this, "rewarded", RewardedId));
    rewardedAd = std::move(ad);
}

void AdsScript::ShowRewardedVideo(int num) {
    // Stored before the checks because the reward callback does not carry the number;
    // OnRewardedVideoReward reads it from this member when the reward arrives.
    RewardNumer = num;
    if (!EnableADs) return;
    if (rewardedAd && rewardedAd->CanShowAd()) {
        holdMainManagerReturn(true);
        rewardedAd->Show(onGameThread<sc::Reward>(this, [](AdsScript& s, sc::Reward) { s.OnRewardedVideoReward(); }));
        return;
    }
    // When no ad is ready this call only starts a load. Nothing is shown once it finishes, so the
    // player has to ask again.
    RequestRewardedVideo();
}

void AdsScript::OnRewardedVideoReward() {
    sc::Log::info("Rewarded Granted");
    // Only reward number 0 is paid from here, and only while the main menu exists. After
    // ShowRewardedVideo(0) the menu receives 300; after ShowRewardedVideo(2) no coins are added
    // and just the reload below happens.
    if (MainMenu* menu = MainMenu::ins.get(); menu && RewardNumer == 0) menu->UpdtaeCoinsTex(kRewardCoins);
    RequestRewardedVideo();
}

// ---------------------------------------------------------------- rewarded interstitial

void AdsScript::RequestRewardedInterstitial() {
    sc::Log::info("Loading rewarded interstitial ad.");
    if (sc::MobileAdsSdk* sdk = adsSdk())
        sdk->LoadRewardedInterstitial(
            RewardedInterstitialID, sc::AdRequest{},
            onGameThread<std::shared_ptr<sc::RewardedInterstitialAd>, std::optional<sc::LoadAdError>>(
                this, [](AdsScript& s, auto ad, auto e) { s.OnRewardedInterstitialLoaded(std::move(ad), std::move(e)); }));
}

void AdsScript::OnRewardedInterstitialLoaded(std::shared_ptr<sc::RewardedInterstitialAd> ad,
                                             std::optional<sc::LoadAdError> error) {
    // The two failure cases are kept apart for the log: a reported error has text to print, while
    // a null ad without an error gets its own message.
    if (error) {
        sc::Log::error("Rewarded interstitial ad failed to load an ad with error : " + error->ToString());
        return;
    }
    if (!ad) {
        sc::Log::error("Unexpected error: Rewarded interstitial load event fired with null ad and null error.");
        return;
    }
    sc::Log::info("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo());
    _rewardedInterstitialAd = std::move(ad);
    // The parameter is empty after the move above, so the events are attached through the member.
    attachRewardedInterstitialEvents(*_rewardedInterstitialAd);
}

// Builds its own handlers instead of using fullScreenEvents, because each stage is logged here. It
// must still do that helper's two duties: report paid revenue and release the main manager's
// return when a show fails.
void AdsScript::attachRewardedInterstitialEvents(sc::RewardedInterstitialAd& ad) {
    sc::FullScreenContentEvents e;
    e.OnAdPaid = onGameThread<sc::AdValue>(this, [unit = RewardedInterstitialID](AdsScript&, sc::AdValue v) {
        sc::Log::info(paidText("Rewarded interstitial ad", v));
        reportAdRevenue(game_events::kPlatformAdmob, "rewarded_interstitial", unit, v.valueMicros, v.currencyCode);
    });
    e.OnAdImpressionRecorded = onGameThread<>(
        this, [](AdsScript&) { sc::Log::info("Rewarded interstitial ad recorded an impression."); });
    e.OnAdClicked = onGameThread<>(this, [](AdsScript&) { sc::Log::info("Rewarded interstitial ad was clicked."); });
    e.OnAdFullScreenContentOpened = onGameThread<>(
        this, [](AdsScript&) { sc::Log::info("Rewarded interstitial ad full screen content opened."); });
    e.OnAdFullScreenContentClosed = onGameThread<>(
        this, [](AdsScript&) { sc::Log::info("Rewarded interstitial ad full screen content closed."); });
    e.OnAdFullScreenContentFailed = onGameThread<sc::AdError>(this, [](AdsScript&, sc::AdError err) {
        sc::Log::error("Rewarded interstitial ad failed to open full screen content with error : " + err.ToString());
        holdMainManagerReturn(false);
    });
    ad.SetEvents(std::move(e));
}

void AdsScript::ShowRewardedInterstitial() {
    if (!EnableADs) return;
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd()) {
        holdMainManagerReturn(true);
        _rewardedInterstitialAd->Show(
            onGameThread<sc::Reward>(this, [](AdsScript& s, sc::Reward) { s.RequestRewardedInterstitial(); }));
        return;
    }
    RequestRewardedInterstitial();
}

// ---------------------------------------------------------------- app-open

void AdsScript::RequestAppOpen() {
    sc::Log::info("Loading app open ad.");
    if (sc::MobileAdsSdk* sdk = adsSdk())
        sdk->LoadAppOpen(AdOpen, sc::ScreenOrientation::Landscape, sc::AdRequest{},
                         onGameThread<std::shared_ptr<sc::AppOpenAd>, std::optional<sc::LoadAdError>>(
                             this, [](AdsScript& s, auto ad, auto e) { s.OnAppOpenLoaded(std::move(ad), std::move(e)); }));
}

void AdsScript::OnAppOpenLoaded(std::shared_ptr<sc::AppOpenAd> ad, std::optional<sc::LoadAdError> error) {
    if (error) {
        sc::Log::error("App open ad failed to load an ad with error : " + error->ToString());
        return;
    }
    if (!ad) {
        sc::Log::error("Unexpected error: App open ad load event fired with  null ad and null error.");
        return;
    }
    sc::Log::info("App open ad loaded with response : " + ad->GetResponseInfo());
    _appOpenAd = std::move(ad);
    // The ad's lifetime is counted from the moment it arrives, not from the request. As an
    // illustration, an ad that arrives at clock 100 with a TIMEOUT of 50 can be shown while the
    // clock is below 150, and no longer at exactly 150.
    _expireTime = sc::engine().deviceClock() + TIMEOUT;
    attachAppOpenEvents(*_appOpenAd);
}

void AdsScript::attachAppOpenEvents(sc::AppOpenAd& ad) {
    sc::FullScreenContentEvents e;
    e.OnAdPaid = onGameThread<sc::AdValue>(this, [unit = AdOpen](AdsScript&, sc::AdValue v) {
        sc::Log::info(paidText("App open ad", v));
        reportAdRevenue(game_events::kPlatformAdmob, "app_open", unit, v.valueMicros, v.currencyCode);
    });
    e.OnAdImpressionRecorded = onGameThread<>(this, [](AdsScript&) { sc::Log::info("App open ad recorded an impression."); });
    e.OnAdClicked = onGameThread<>(this, [](AdsScript&) { sc::Log::info("App open ad was clicked."); });
    e.OnAdFullScreenContentOpened = onGameThread<>(
        this, [](AdsScript&) { sc::Log::info("App open ad full screen content opened."); });
    // Closing the ad orders the next one, so a replacement is on its way before the following
    // ShowAppOpenAd. The event after a failed show does not reload.
    e.OnAdFullScreenContentClosed = onGameThread<>(this, [](AdsScript& s) {
        sc::Log::info("App open ad full screen content closed.");
        s.RequestAppOpen();
    });
    e.OnAdFullScreenContentFailed = onGameThread<sc::AdError>(this, [](AdsScript&, sc::AdError err) {
        sc::Log::error("App open ad failed to open full screen content with error : " + err.ToString());
        holdMainManagerReturn(false);
    });
    ad.SetEvents(std::move(e));
}

// Needs an ad that exists, can be shown and has not expired. If one of these fails, the call logs
// it and requests a new ad, which replaces the old one and its expiry time when it loads; that ad
// waits for the next call.
void AdsScript::ShowAppOpenAd() {
    if (!EnableADs) return;
    if (_appOpenAd && _appOpenAd->CanShowAd() && sc::engine().deviceClock() < _expireTime) {
        sc::Log::info("Showing app open ad.");
        holdMainManagerReturn(true);
        _appOpenAd->Show();
        return;
    }
    sc::Log::error("App open ad is not ready yet.");
    RequestAppOpen();
}

// Prints the stored ad's response details for diagnosis and is silent until an app-open ad has
// loaded.
void AdsScript::LogResponseInfo() {
    if (_appOpenAd) sc::Log::info(_appOpenAd->GetResponseInfo());
}

// ---------------------------------------------------------------- the second network

sc::VideoInitializationListener AdsScript::vidroInitListener() {
    // As with the two listeners below, a new object is built for each call, and its handlers go
    // through onGameThread, so the loaded flags are changed on the game thread only.
    sc::VideoInitializationListener l;
    l.OnInitializationComplete = onGameThread<>(this, [](AdsScript& s) { s.OnVidroInitializationComplete(); });
    return l;
}

sc::VideoLoadListener AdsScript::vidroLoadListener() {
    sc::VideoLoadListener l;
    l.OnAdLoaded = onGameThread<std::string>(this, [](AdsScript& s, std::string id) { s.OnVidroAdLoaded(id); });
    // The error code and message are dropped; the handler needs only the placement to know which
    // flag to clear.
    l.OnAdFailedToLoad = onGameThread<std::string, sc::VideoLoadError, std::string>(
        this, [](AdsScript& s, std::string id, sc::VideoLoadError, std::string) { s.OnVidroAdFailedToLoad(id); });
    return l;
}

sc::VideoShowListener AdsScript::vidroShowListener() {
    sc::VideoShowListener l;
    // A failed show never covers the app, so the main manager's return is released here, as for
    // the AdMob ads.
    l.OnShowFailure = onGameThread<std::string, sc::VideoShowError, std::string>(
        this, [](AdsScript&, std::string, sc::VideoShowError, std::string) { holdMainManagerReturn(false); });
    l.OnShowPaid = onGameThread<std::string, long long, std::string>(
        this, [](AdsScript& s, std::string id, long long micros, std::string currency) {
            // One listener serves both full-screen placements, so the format is worked out from
            // the placement: the rewarded identifier gives "rewarded", another one "interstitial".
            const char* format = id == s._adUnitId_RewardedAds ? "rewarded" : "interstitial";
            reportAdRevenue(game_events::kPlatformVidro, format, id, micros, currency);
        });
    l.OnShowComplete = onGameThread<std::string, sc::VideoShowCompletionState>(
        this, [](AdsScript& s, std::string id, sc::VideoShowCompletionState state) { s.OnVidroShowComplete(id, state); });
    return l;
}

void AdsScript::InitializeAds() {
    if (sc::VideoAdsSdk* sdk = videoSdk()) sdk->Initialize(VidroId, isTest, vidroInitListener());
}

// The first loads wait for this callback, and each is made only if its Req_Vidro_ flag is set. An
// interstitial that was not requested here can still be loaded later by the choosers.
void AdsScript::OnVidroInitializationComplete() {
    sc::Log::info("Vidro Ads initialization complete.");
    if (Req_Vidro_Inter) LoadAd_VidroInterstitial();
    if (Req_Vidro_Banner) LoadAd_VidroBanner();
    if (Req_Vidro_Reward) LoadAd_VidroRewardedAds();
}

// Turns the network's answer into the flags that stand for a ready ad. networkStep depends on the
// interstitial flag: until this handler has set it, the second network is passed over.
void AdsScript::OnVidroAdLoaded(const std::string& placementId) {
    if (placementId == _adUnitId_RewardedAds) Vidro_Reward_Loaded = true;
    if (placementId == _androidAdUnitId) Vidro_Inter_Loaded = true;
}

// A failed load leaves the network holding nothing for that placement.
void AdsScript::OnVidroAdFailedToLoad(const std::string& placementId) {
    if (placementId == _androidAdUnitId) Vidro_Inter_Loaded = false;
}

void AdsScript::OnVidroShowComplete(const std::string& placementId, sc::VideoShowCompletionState state) {
    // Only a rewarded ad watched to the end orders the next load here. Interstitials need nothing
    // at this point, because networkStep reloads them directly after the show.
    if (placementId == _adUnitId_RewardedAds && state == sc::VideoShowCompletionState::Completed)
        if (sc::VideoAdsSdk* sdk = videoSdk()) sdk->Load(placementId, vidroLoadListener());
}

// Leaves Vidro_Inter_Loaded alone; the load listener sets it when the ad arrives or clears it when
// the load fails.
void AdsScript::LoadAd_VidroInterstitial() {
    if (sc::VideoAdsSdk* sdk = videoSdk()) sdk->Load(_adUnitId, vidroLoadListener());
}

void AdsScript::ShowAd_Vidro_Inter() {
    if (sc::VideoAdsSdk* sdk = videoSdk()) {
        // Set only once the SDK is known to exist. Without a show there would be neither a return
        // nor a failure event to clear the flag again.
        holdMainManagerReturn(true);
        sdk->Show(_adUnitId, vidroShowListener());
    }
}

void AdsScript::LoadAd_VidroRewardedAds() {
    sc::Log::info("Loading Ad: " + _adUnitId_RewardedAds);
    if (sc::VideoAdsSdk* sdk = videoSdk()) sdk->Load(_adUnitId_RewardedAds, vidroLoadListener());
}

void AdsScript::ShowAd_RewardedAds() {
    if (sc::VideoAdsSdk* sdk = videoSdk()) {
        holdMainManagerReturn(true);
        sdk->Show(_adUnitId_RewardedAds, vidroShowListener());
    }
}

// Banners use their own load call with default options and no listener, so this class keeps no
// loaded flag for them. EnableADs is not checked in these banner methods.
void AdsScript::LoadAd_VidroBanner() {
    if (sc::VideoAdsSdk* sdk = videoSdk()) sdk->BannerLoad(_adUnitId_Banner, sc::VideoBannerLoadOptions{});
}

void AdsScript::ShowBannerAd() {
    if (sc::VideoAdsSdk* sdk = videoSdk()) sdk->BannerShow(_adUnitId_Banner, sc::VideoBannerShowOptions{});
}

void AdsScript::HideBannerAd() {
    if (sc::VideoAdsSdk* sdk = videoSdk()) sdk->BannerHide(false);
}

// ---------------------------------------------------------------- reflection

// The reflected fields and handlers, as tables (a friend: some ids are private).
struct AdsScriptReflection {
    using Builder = sc::TypeBuilder<AdsScript>;
    static const Builder::Named<bool> kSwitches[];
    static const Builder::Named<std::string> kIds[];
    static const Builder::NamedHandler kHandlers[];
};

const AdsScriptReflection::Builder::Named<bool> AdsScriptReflection::kSwitches[] = {
    {"isTest", &AdsScript::isTest},
    {"EnableADs", &AdsScript::EnableADs},
    {"Req_AppOpen", &AdsScript::Req_AppOpen},
    {"Req_TopAdaptiveBanner", &AdsScript::Req_TopAdaptiveBanner},
    {"Req_TopLeftBanner", &AdsScript::Req_TopLeftBanner},
    {"Req_TopRightBanner", &AdsScript::Req_TopRightBanner},
    {"Req_TopRightLargeBanner", &AdsScript::Req_TopRightLargeBanner},
    {"Req_TopCenterBanner", &AdsScript::Req_TopCenterBanner},
    {"Req_BottomLeftBanner", &AdsScript::Req_BottomLeftBanner},
    {"Req_BottomLeftLargeBanner", &AdsScript::Req_BottomLeftLargeBanner},
    {"Req_BottomRightBanner", &AdsScript::Req_BottomRightBanner},
    {"Req_BottomRightLargeBanner", &AdsScript::Req_BottomRightLargeBanner},
    {"Req_BottomCenterBanner", &AdsScript::Req_BottomCenterBanner},
    {"Req_TopLeftLargeBanner", &AdsScript::Req_TopLeftLargeBanner},
    {"Req_RewardedVideo", &AdsScript::Req_RewardedVideo},
    {"Req_RewardedInterstitial", &AdsScript::Req_RewardedInterstitial},
    {"Req_Vidro_Inter", &AdsScript::Req_Vidro_Inter},
    {"Req_Vidro_Banner", &AdsScript::Req_Vidro_Banner},
    {"Req_Vidro_Reward", &AdsScript::Req_Vidro_Reward},
    {"VidroFirst", &AdsScript::VidroFirst},
    {"MainBigBanner", &AdsScript::MainBigBanner},
    {"Vidro_Inter_Loaded", &AdsScript::Vidro_Inter_Loaded},
    {"Vidro_Reward_Loaded", &AdsScript::Vidro_Reward_Loaded},
};

const AdsScriptReflection::Builder::Named<std::string> AdsScriptReflection::kIds[] = {
    {"MainAppId", &AdsScript::MainAppId},
    {"MainBannerId", &AdsScript::MainBannerId},
    {"MainInterstitialID", &AdsScript::MainInterstitialID},
    {"MainHighEcpmInterstitialID", &AdsScript::MainHighEcpmInterstitialID},
    {"MainVidroId", &AdsScript::MainVidroId},
    {"MainRewardedId", &AdsScript::MainRewardedId},
    {"MainRewardedInterstitialID", &AdsScript::MainRewardedInterstitialID},
    {"MainAdOpen", &AdsScript::MainAdOpen},
    {"ConsentTestDeviceId", &AdsScript::ConsentTestDeviceId},
    // The identifiers in use, readable by testers and the debugger; start-up overwrites them.
    {"AppId", &AdsScript::AppId},
    {"BannerId", &AdsScript::BannerId},
    {"InterstitialID", &AdsScript::InterstitialID},
    {"HighEcpmInterstitialID", &AdsScript::HighEcpmInterstitialID},
    {"RewardedId", &AdsScript::RewardedId},
    {"RewardedInterstitialID", &AdsScript::RewardedInterstitialID},
    {"AdOpen", &AdsScript::AdOpen},
    {"VidroId", &AdsScript::VidroId},
    {"_adUnitId", &AdsScript::_adUnitId},
    {"_adUnitId_Banner", &AdsScript::_adUnitId_Banner},
    {"_adUnitId_RewardedAds", &AdsScript::_adUnitId_RewardedAds},
};

const AdsScriptReflection::Builder::NamedHandler AdsScriptReflection::kHandlers[] = {
    {"RequestTopAdaptiveBanner", &AdsScript::RequestTopAdaptiveBanner},
    {"ShowTopAdaptiveBanner", &AdsScript::ShowTopAdaptiveBanner},
    {"HideTopAdaptiveBanner", &AdsScript::HideTopAdaptiveBanner},
    {"RequestTopLeftBanner", &AdsScript::RequestTopLeftBanner},
    {"ShowTopLeftBanner", &AdsScript::ShowTopLeftBanner},
    {"HideTopLeftBanner", &AdsScript::HideTopLeftBanner},
    {"RequestTopRightBanner", &AdsScript::RequestTopRightBanner},
    {"ShowTopRighttBanner", &AdsScript::ShowTopRighttBanner},
    {"HideTopRightBanner", &AdsScript::HideTopRightBanner},
    {"RequestTopCenterBanner", &AdsScript::RequestTopCenterBanner},
    {"ShowTopCentertBanner", &AdsScript::ShowTopCentertBanner},
    {"HideTopCenterBanner", &AdsScript::HideTopCenterBanner},
    {"RequestBottomLeftBanner", &AdsScript::RequestBottomLeftBanner},
    {"ShowBottomLeftBanner", &AdsScript::ShowBottomLeftBanner},
    {"HideBottomLeftBanner", &AdsScript::HideBottomLeftBanner},
    {"RequestBottomRightBanner", &AdsScript::RequestBottomRightBanner},
    {"ShowBottomRighttBanner", &AdsScript::ShowBottomRighttBanner},
    {"HideBottomRightBanner", &AdsScript::HideBottomRightBanner},
    {"RequestBottomCenterBanner", &AdsScript::RequestBottomCenterBanner},
    {"ShowBottomCentertBanner", &AdsScript::ShowBottomCentertBanner},
    {"HideBottomCenterBanner", &AdsScript::HideBottomCenterBanner},
    {"RequestTopLeftLargeBanner", &AdsScript::RequestTopLeftLargeBanner},
    {"ShowTopLeftLargeBanner", &AdsScript::ShowTopLeftLargeBanner},
    {"HideTopLeftLargeBanner", &AdsScript::HideTopLeftLargeBanner},
    {"RequestTopRightLargeBanner", &AdsScript::RequestTopRightLargeBanner},
    {"ShowTopRightLargeBanner", &AdsScript::ShowTopRightLargeBanner},
    {"HideTopRightLargeBanner", &AdsScript::HideTopRightLargeBanner},
    {"RequestBottomLeftLargeBanner", &AdsScript::RequestBottomLeftLargeBanner},
    {"ShowBottomLeftLargeBanner", &AdsScript::ShowBottomLeftLargeBanner},
    {"HideBottomLeftLargeBanner", &AdsScript::HideBottomLeftLargeBanner},
    {"RequestBottomRightLargeBanner", &AdsScript::RequestBottomRightLargeBanner},
    {"ShowBottomRightLargeBanner", &AdsScript::ShowBottomRightLargeBanner},
    {"HideBottomRightLargeBanner", &AdsScript::HideBottomRightLargeBanner},
    {"RemoveAllAds", &AdsScript::RemoveAllAds},
    {"LoadAllAds", &AdsScript::LoadAllAds},
    {"RequestInterstitial", &AdsScript::RequestInterstitial},
    {"RequestHighEcpmInterstitial", &AdsScript::RequestHighEcpmInterstitial},
    {"ShowInterstitial", &AdsScript::ShowInterstitial},
    {"LevelComplete", &AdsScript::LevelComplete},
    {"LevelFail", &AdsScript::LevelFail},
    {"LevelPause", &AdsScript::LevelPause},
    {"LevelPlay", &AdsScript::LevelPlay},
    {"DestroyInterstitial", &AdsScript::DestroyInterstitial},
    {"RequestRewardedVideo", &AdsScript::RequestRewardedVideo},
    {"RequestRewardedInterstitial", &AdsScript::RequestRewardedInterstitial},
    {"ShowRewardedInterstitial", &AdsScript::ShowRewardedInterstitial},
    {"RequestAppOpen", &AdsScript::RequestAppOpen},
    {"ShowAppOpenAd", &AdsScript::ShowAppOpenAd},
    {"LogResponseInfo", &AdsScript::LogResponseInfo},
    {"InitializeAds", &AdsScript::InitializeAds},
    {"LoadAd_VidroInterstitial", &AdsScript::LoadAd_VidroInterstitial},
    {"ShowAd_Vidro_Inter", &AdsScript::ShowAd_Vidro_Inter},
    {"LoadAd_VidroRewardedAds", &AdsScript::LoadAd_VidroRewardedAds},
    {"ShowAd_RewardedAds", &AdsScript::ShowAd_RewardedAds},
    {"LoadAd_VidroBanner", &AdsScript::LoadAd_VidroBanner},
    {"ShowBannerAd", &AdsScript::ShowBannerAd},
    {"HideBannerAd", &AdsScript::HideBannerAd},
};

void registerAdsScriptTypes(sc::TypeRegistry& r) {
    using R = AdsScriptReflection;
    r.add<AdsScript>("AdsScript")
        .fields(R::kSwitches)
        .field("RewardNumer", &AdsScript::RewardNumer)
        .fields(R::kIds)
        .staticField("instance", &AdsScript::instance, sc::Handle<AdsScript>{})
        .handlers(R::kHandlers)
        .handler("ShowRewardedVideo", &AdsScript::ShowRewardedVideo);
}
