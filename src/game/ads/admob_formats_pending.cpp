// Banners, rewarded formats and app-open ads of the ad manager. They are not
// served yet: every operation exists so game code can call it, and does nothing
// (readiness answers false). The manager's core, its consent flow and its
// interstitials do not depend on them.
#include "game/ads/admob_ads_manager.h"

bool AdmobAdsManager::IsRewardedAdReady() { return false; }
bool AdmobAdsManager::IsRewardedInterstitialAdReady() { return false; }
bool AdmobAdsManager::IsMediumBannerReady() { return false; }
bool AdmobAdsManager::IsSmallBannerReady() { return false; }
bool AdmobAdsManager::IsSmallAdaptiveBannerReady() { return false; }
bool AdmobAdsManager::IsSmallSmartBannerReady() { return false; }
void AdmobAdsManager::LoadSmallBanner() {}
void AdmobAdsManager::LoadMediumBanner() {}
void AdmobAdsManager::LoadSmallAdaptiveBanner() {}
void AdmobAdsManager::LoadRewardedVideo() {}
void AdmobAdsManager::LoadRewardedInterstitial() {}
void AdmobAdsManager::LoadAppOpenAd() {}
void AdmobAdsManager::ShowSmallBanner(AdPosition) {}
void AdmobAdsManager::ShowSmallAdaptiveBanner(AdPosition) {}
void AdmobAdsManager::ShowMediumBanner(AdPosition) {}
void AdmobAdsManager::HideSmallBannerEvent() {}
void AdmobAdsManager::HideSmallAdaptiveBannerEvent() {}
void AdmobAdsManager::HideSmallSmartBannerEvent() {}
void AdmobAdsManager::HideMediumBannerEvent() {}
void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate) {}
void AdmobAdsManager::ShowRewardedInterstitialAd(RewardUserDelegate) {}
void AdmobAdsManager::ShowAppOpenAd() {}
void AdmobAdsManager::showLoading() {}

void AdmobAdsManager::ShowBothRewardedVideoAd(RewardUserDelegate) {}
bool AdmobAdsManager::IsAppOpenAdAvailable() { return false; }
void AdmobAdsManager::HideMediumBannerApOpen() {}
void AdmobAdsManager::ShowTopAdaptiveBanner() {}
void AdmobAdsManager::HideTopAdaptiveBanner() {}
void AdmobAdsManager::ShowBottomLeftLargeBanner() {}
void AdmobAdsManager::ShowBottomRightLargeBanner() {}
void AdmobAdsManager::HideBottomLeftLargeBanner() {}
void AdmobAdsManager::HideBottomRightLargeBanner() {}
