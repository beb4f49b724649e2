#pragma once
// AdsScript: the second, self-contained ad manager. It asks AdMob for banners at
// eleven fixed screen spots, two interstitial units side by side (high-eCPM and
// normal), one rewarded video, one rewarded interstitial and one app-open unit,
// and asks the second ad network (VideoAdsSdk) for an interstitial, a rewarded
// and a banner placement. It runs the consent flow when its scene starts.
//
// What it promises:
// - Start-up does the consent request and fills the identifiers in use; only
//   with EnableADs does it go on to initialise both SDKs and request the ads.
// - Each format holds the latest ad received; a failed load leaves the previous
//   one in place and is not retried: the next show attempt requests again.
// - Interstitial choosers try AdMob (high-eCPM unit, then normal) and the second
//   network in a fixed order per level moment; LevelPause tosses the engine's
//   coin for the order. Every shown interstitial is requested again at once.
// - The menu's rewarded video pays 300 coins through MainMenu.ins when its
//   RewardNumer is 0 and the menu is live; the other rewarded formats pay nothing.
// - The app-open ad may be shown for TIMEOUT (4 h) of the device's local clock.
// Every operation runs on the game thread. Every SDK report (completion, ad
// event, reward, listener call) is handed to the game thread and dropped there if
// this component is gone. No other code of the game calls it: the scene that
// holds it binds its controls to these operations.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "platform/consent_sdk.h"
#include "platform/mobile_ads_sdk.h"
#include "platform/video_ads_sdk.h"

namespace sc {
class TypeRegistry;
}

class AdsScript : public sc::Component {
public:
    // ---------------------------------------------------------------- scene switches
    bool isTest = false;
    bool EnableADs = false;
    bool Req_AppOpen = false;
    bool Req_TopAdaptiveBanner = false;
    bool Req_TopLeftBanner = false;
    bool Req_TopRightBanner = false;
    bool Req_TopRightLargeBanner = false;
    bool Req_TopCenterBanner = false;
    bool Req_BottomLeftBanner = false;
    bool Req_BottomLeftLargeBanner = false;
    bool Req_BottomRightBanner = false;
    bool Req_BottomRightLargeBanner = false;
    bool Req_BottomCenterBanner = false;
    bool Req_TopLeftLargeBanner = false;
    bool Req_RewardedVideo = false;
    bool Req_RewardedInterstitial = false;
    bool Req_Vidro_Inter = true;
    bool Req_Vidro_Banner = false;
    bool Req_Vidro_Reward = false;
    bool VidroFirst = false;
    bool MainBigBanner = true;
    bool Vidro_Inter_Loaded = false;
    bool Vidro_Reward_Loaded = false;
    int RewardNumer = 0;

    // Production identifiers: AdMob application and units, the second network's game id.
    std::string MainAppId;
    std::string MainBannerId;
    std::string MainInterstitialID;
    std::string MainHighEcpmInterstitialID;
    std::string MainVidroId;
    std::string MainRewardedId;
    std::string MainRewardedInterstitialID;
    std::string MainAdOpen;

    // The hashed test-device id sent with the consent request (32 hex digits).
    std::string ConsentTestDeviceId;

    static sc::Handle<AdsScript> instance;

    // How long a received app-open ad may be shown, in seconds of the local clock.
    const double TIMEOUT = 4.0 * 60 * 60;

    void Start() override;

    // ---------------------------------------------------------------- banners
    void RequestTopAdaptiveBanner();
    void ShowTopAdaptiveBanner();
    void HideTopAdaptiveBanner();
    void RequestTopLeftBanner();
    void ShowTopLeftBanner();
    void HideTopLeftBanner();
    void RequestTopRightBanner();
    void ShowTopRighttBanner();
    void HideTopRightBanner();
    void RequestTopCenterBanner();
    void ShowTopCentertBanner();
    void HideTopCenterBanner();
    void RequestBottomLeftBanner();
    void ShowBottomLeftBanner();
    void HideBottomLeftBanner();
    void RequestBottomRightBanner();
    void ShowBottomRighttBanner();
    void HideBottomRightBanner();
    void RequestBottomCenterBanner();
    void ShowBottomCentertBanner();
    void HideBottomCenterBanner();
    void RequestTopLeftLargeBanner();
    void ShowTopLeftLargeBanner();
    void HideTopLeftLargeBanner();
    void RequestTopRightLargeBanner();
    void ShowTopRightLargeBanner();
    void HideTopRightLargeBanner();
    void RequestBottomLeftLargeBanner();
    void ShowBottomLeftLargeBanner();
    void HideBottomLeftLargeBanner();
    void RequestBottomRightLargeBanner();
    void ShowBottomRightLargeBanner();
    void HideBottomRightLargeBanner();
    void RemoveAllAds();

    // ---------------------------------------------------------------- full-screen AdMob ads
    void LoadAllAds();
    void RequestInterstitial();
    void RequestHighEcpmInterstitial();
    void ShowInterstitial();
    void LevelComplete();
    void LevelFail();
    void LevelPause();
    void LevelPlay();
    void DestroyInterstitial();
    void RequestRewardedVideo();
    void ShowRewardedVideo(int num);
    void RequestRewardedInterstitial();
    void ShowRewardedInterstitial();
    void RequestAppOpen();
    void ShowAppOpenAd();
    void LogResponseInfo();

    // ---------------------------------------------------------------- the second network
    void InitializeAds();
    void LoadAd_VidroInterstitial();
    void ShowAd_Vidro_Inter();
    void LoadAd_VidroRewardedAds();
    void ShowAd_RewardedAds();
    void LoadAd_VidroBanner();
    void ShowBannerAd();
    void HideBannerAd();

private:
    friend void registerAdsScriptTypes(sc::TypeRegistry& r);
    friend struct AdsScriptReflection;
    friend class MediationDebuggerReader;

    // ---------------------------------------------------------------- working state
    std::string AppId, BannerId, InterstitialID, HighEcpmInterstitialID, RewardedId, RewardedInterstitialID, AdOpen,
        VidroId;
    std::string _androidAdUnitId = "Interstitial_Android";
    std::string _androidAdUnitId_Banner = "Banner";
    std::string _androidAdUnitId_RewardedAds = "Rewarded_Android";
    std::string _adUnitId, _adUnitId_Banner, _adUnitId_RewardedAds;

    std::shared_ptr<sc::BannerView> TopAdaptiveBanner, TopLeftBanner, TopRightBanner, TopCenterBanner,
        BottomLeftBanner, BottomRightBanner, BottomCenterBanner, TopLeftLargeBanner, TopRightLargeBanner,
        BottomLeftLargeBanner, BottomRightLargeBanner;
    std::shared_ptr<sc::InterstitialAd> Interstitial, HighEcpm_Interstitial;
    std::shared_ptr<sc::RewardedAd> rewardedAd;
    std::shared_ptr<sc::RewardedInterstitialAd> _rewardedInterstitialAd;
    std::shared_ptr<sc::AppOpenAd> _appOpenAd;
    double _expireTime = 0;  // device clock, seconds since the epoch
    std::shared_ptr<sc::ConsentForm> _consentForm;

    // One row of the banner table.
    struct BannerSpot;
    static const BannerSpot kBanners[11];
    void requestBanner(const BannerSpot& spot);
    void showBanner(const BannerSpot& spot);
    void hideBanner(const BannerSpot& spot);

    // ---------------------------------------------------------------- start-up
    void requestConsent();
    void fillIdentifiers();
    template <class Owner>
    friend class ConsentFlow;

    // ---------------------------------------------------------------- load completions and ad events
    void OnInterstitialLoaded(std::shared_ptr<sc::InterstitialAd> ad, std::optional<sc::LoadAdError> error);
    void OnHighEcpmInterstitialLoaded(std::shared_ptr<sc::InterstitialAd> ad, std::optional<sc::LoadAdError> error);
    void OnRewardedLoaded(std::shared_ptr<sc::RewardedAd> ad, std::optional<sc::LoadAdError> error);
    void OnRewardedInterstitialLoaded(std::shared_ptr<sc::RewardedInterstitialAd> ad,
                                      std::optional<sc::LoadAdError> error);
    void OnAppOpenLoaded(std::shared_ptr<sc::AppOpenAd> ad, std::optional<sc::LoadAdError> error);
    void attachRewardedInterstitialEvents(sc::RewardedInterstitialAd& ad);
    void attachAppOpenEvents(sc::AppOpenAd& ad);
    void OnRewardedVideoReward();

    // ---------------------------------------------------------------- second-network reports
    void OnVidroInitializationComplete();
    void OnVidroAdLoaded(const std::string& placementId);
    void OnVidroAdFailedToLoad(const std::string& placementId);
    void OnVidroShowComplete(const std::string& placementId, sc::VideoShowCompletionState state);
    sc::VideoInitializationListener vidroInitListener();
    sc::VideoLoadListener vidroLoadListener();
    sc::VideoShowListener vidroShowListener();

    // ---------------------------------------------------------------- interstitial choosers
    bool highEcpmStep();
    bool normalStep();
    bool networkStep();
    void admobFirst();
    void networkFirst();
};

void registerAdsScriptTypes(sc::TypeRegistry& r);
