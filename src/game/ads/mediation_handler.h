#pragma once
// The ad facade. Game code asks for ads only through these operations, called on
// the game thread on `AdmobAdsManager::instance`. The class also holds the
// process-wide load state of every ad format; each status is written only by the
// code of its own format, and always on the game thread.
#include "engine/scene/component.h"
#include "game/ads/ad_types.h"
#include "game/ads/mediation_types.h"

class MediationHandler : public sc::Component {
public:
    using RewardUserDelegate = ::RewardUserDelegate;

    // Abstract operations, in slot order.
    virtual bool IsRewardedAdReady() = 0;
    virtual bool IsRewardedInterstitialAdReady() = 0;
    virtual bool IsMediumBannerReady() = 0;
    virtual bool IsSmallBannerReady() = 0;
    virtual bool IsSmallAdaptiveBannerReady() = 0;
    virtual bool IsSmallSmartBannerReady() = 0;
    virtual bool IsVideoAdReady() = 0;
    virtual bool IsInterstitialAdReady() = 0;
    virtual void LoadSmallBanner() = 0;
    virtual void LoadMediumBanner() = 0;
    virtual void LoadSmallAdaptiveBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadVideo() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void LoadRewardedInterstitial() = 0;
    virtual void LoadAppOpenAd() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowVideo() = 0;
    virtual void ShowSmallBanner(AdPosition pos) = 0;
    virtual void ShowSmallAdaptiveBanner(AdPosition pos) = 0;
    virtual void ShowMediumBanner(AdPosition pos) = 0;
    virtual void HideSmallBannerEvent() = 0;
    virtual void HideSmallAdaptiveBannerEvent() = 0;
    virtual void HideSmallSmartBannerEvent() = 0;
    virtual void HideMediumBannerEvent() = 0;
    virtual void ShowRewardedVideo(RewardUserDelegate callback) = 0;
    virtual void ShowRewardedInterstitialAd(RewardUserDelegate callback) = 0;
    virtual void ShowAppOpenAd() = 0;
    virtual void showLoading() = 0;

    // Concrete helpers: each forwards to one abstract operation.
    void ShowSbanner(AdPosition pos) { ShowSmallBanner(pos); }
    void showSAdaptiveBanner(AdPosition pos) { ShowSmallAdaptiveBanner(pos); }
    void ShowMbanner(AdPosition pos) { ShowMediumBanner(pos); }
    void hideSmallBanner() { HideSmallBannerEvent(); }
    void HideSmallAdaptiveBanner() { HideSmallAdaptiveBannerEvent(); }
    void hideMediumBanner() { HideMediumBannerEvent(); }
    // Shows a rewarded interstitial if one is ready, else a rewarded video (and
    // restocks the interstitial), else requests both and shows nothing.
    void showRewardedVideoAd(RewardUserDelegate callback);

    // Process-wide load state, one per format.
    static AdLoadingStatus iAdStatus;
    static AdLoadingStatus smallBannerStatus;
    static AdLoadingStatus smallAdaptiveBannerStatus;
    static AdLoadingStatus smallSmartBannerStatus;
    static AdLoadingStatus mediumBannerStatus;
    static AdLoadingStatus vAdStatus;
    static AdLoadingStatus rAdStatus;
    static AdLoadingStatus riAdStatus;
    static AdLoadingStatus aoAdStatus;
};
