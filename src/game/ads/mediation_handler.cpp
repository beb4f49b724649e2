/*
 * Gives every ad format's process-wide status its NotLoaded start and picks, from the readiness of
 * the two rewarded formats, which one to show.
 */
#include "game/ads/mediation_handler.h"

AdLoadingStatus MediationHandler::iAdStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::smallBannerStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::smallAdaptiveBannerStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::smallSmartBannerStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::mediumBannerStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::vAdStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::rAdStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::riAdStatus = AdLoadingStatus::NotLoaded;
AdLoadingStatus MediationHandler::aoAdStatus = AdLoadingStatus::NotLoaded;

void MediationHandler::showRewardedVideoAd(RewardUserDelegate callback) {
    if (IsRewardedInterstitialAdReady()) {
        ShowRewardedInterstitialAd(std::move(callback));
        return;
    }
    if (IsRewardedAdReady()) {
        ShowRewardedVideo(std::move(callback));
        // Reached only when no rewarded interstitial was ready, so one is requested now for a
        // later call to prefer.
        LoadRewardedInterstitial();
        return;
    }
    // Neither load takes the callback, so it is dropped here and no reward follows from this call.
    LoadRewardedInterstitial();
    LoadRewardedVideo();
}
