#include "game/ads/admob_formats.h"

#include "engine/core/assert.h"

namespace {

using M = AdmobAdsManager;
using Tier = M::Tier;
using Tiered = M::Tiered;
using Row = AdmobFormats::Row;

template <const auto& Slots>
bool held(const M& m, Tier t) {
    return (m.*Slots[static_cast<std::size_t>(t)]) != nullptr;
}

template <auto& Event>
AdmobFormats::NextEvent event(const char* name) {
    return {name, [] { return Event.size(); }, [] { Event.clear(); }};
}

}  // namespace

const std::array<Row, AdmobFormats::kRowCount>& AdmobFormats::rows() {
    static const std::array<Row, kRowCount> kRows = {{
        {Tiered::Interstitial,
         {"Interstitial_High", "Interstitial_Medium", "Interstitial_Low"},
         {&M::Interstitial_High, &M::Interstitial_Medium, &M::Interstitial_Low},
         {"interstitial", "interstitial2", "interstitial3"},
         held<AdmobFormats::kInterstitial>,
         event<M::mediumECPM>("mediumECPM"),
         event<M::lowEcpm>("lowEcpm")},
        {Tiered::Video,
         {"Video_High_Ecpm", "Video_Medium_Ecpm", "Video_Low_Ecpm"},
         {&M::Video_High_Ecpm, &M::Video_Medium_Ecpm, &M::Video_Low_Ecpm},
         {"videoAd", "videoAd2", "videoAd3"},
         held<AdmobFormats::kVideo>,
         event<M::videomediumEcpm>("videomediumEcpm"),
         event<M::videoLowEcpm>("videoLowEcpm")},
        {Tiered::SmallBanner,
         {"SmallBanner_High_Ecpm", "SmallBanner_Medium_Ecpm", "SmallBanner_LowEcpm"},
         {&M::SmallBanner_High_Ecpm, &M::SmallBanner_Medium_Ecpm, &M::SmallBanner_LowEcpm},
         {"SmallBanner_High_ECPM", "SmallBanner_Medium_ECPM", "SmallBanner_Low_ECPM"},
         held<AdmobFormats::kSmallBanner>,
         event<M::SmallBannerMediumECPM>("SmallBannerMediumECPM"),
         event<M::SmallBannerLowEcpm>("SmallBannerLowEcpm")},
        {Tiered::AdaptiveBanner,
         {"smallAdaptiveBanner_High_Ecpm", "SmallAdaptiveBanner_Medium_Ecpm", "SmallAdaptiveBanner_Low_Ecpm"},
         {&M::smallAdaptiveBanner_High_Ecpm, &M::SmallAdaptiveBanner_Medium_Ecpm, &M::SmallAdaptiveBanner_Low_Ecpm},
         {"SmallAdaptiveBannerhighEcpm", "SmallAdaptiveBannerMediumEcpm", "SmallAdaptiveBannerLowEcpm"},
         held<AdmobFormats::kAdaptiveBanner>,
         event<M::SmallAdaptivebannerMediumEcpm>("SmallAdaptivebannerMediumEcpm"),
         event<M::SmallAdaptivebannerLowEcpm>("SmallAdaptivebannerLowEcpm")},
        {Tiered::SmartBanner,
         {"SmallSmartBanner_High_Ecpm", "SmallSmartBanner_Medium_Ecpm", "SmallSmartBanner_Low_Ecpm"},
         {&M::SmallSmartBanner_High_Ecpm, &M::SmallSmartBanner_Medium_Ecpm, &M::SmallSmartBanner_Low_Ecpm},
         {"SmallSmartBannerHighEcpm", "SmallSmartBannermediumEcpm", "SmallSmartBannerLowEcpm"},
         held<AdmobFormats::kSmartBanner>,
         event<M::SmallsmartBannermediumEcpm>("SmallsmartBannermediumEcpm"),
         event<M::SmallsmartBannerLowEcpm>("SmallsmartBannerLowEcpm")},
        {Tiered::MediumBanner,
         {"MediumBanner_High_Ecpm", "MediumBanner_Medium_Ecpm", "MediumBanner_Low_Ecpm"},
         {&M::MediumBanner_High_Ecpm, &M::MediumBanner_Medium_Ecpm, &M::MediumBanner_Low_Ecpm},
         {"MediumBannerHighEcpm", "MediumBannerMediumEcpm", "MediumBannerLowEcpm"},
         held<AdmobFormats::kMediumBanner>,
         event<M::MediumbannerMediumEcpm>("MediumbannerMediumEcpm"),
         event<M::MediumbannerLowEcpm>("MediumbannerLowEcpm")},
        {Tiered::RewardedVideo,
         {"RewardVideo_High_ECPM", "RewardVideo_Medium_Ecpm", "RewardVideo_Low_Ecpm"},
         {&M::RewardVideo_High_ECPM, &M::RewardVideo_Medium_Ecpm, &M::RewardVideo_Low_Ecpm},
         {"rewardBasedVideoHighEcpm", "rewardBasedVideoMediumEcpm", "rewardBasedVideoLowEcpm"},
         held<AdmobFormats::kRewardedVideo>,
         event<M::RewardVideoMediumECPM>("RewardVideoMediumECPM"),
         event<M::RewardVideoLowECPM>("RewardVideoLowECPM")},
        {Tiered::RewardedInterstitial,
         {"RewardInterstitial_High_ECPM", "RewardInterstitial_Medium_Ecpm", "RewardInterstitial_Low_Ecpm"},
         {&M::RewardInterstitial_High_ECPM, &M::RewardInterstitial_Medium_Ecpm, &M::RewardInterstitial_Low_Ecpm},
         {"rewardedInterstitialAdHighECPM", "rewardedInterstitialAdMediumECPM", "rewardedInterstitialAdLowECPM"},
         held<AdmobFormats::kRewardedInterstitial>,
         event<M::RewardInterstitialMediumECPM>("RewardInterstitialMediumECPM"),
         event<M::RewardInterstitialLowECPM>("RewardInterstitialLowECPM")},
        {Tiered::AppOpen,
         {"appOpen_High", "appOpen_Medium", "appOpen_Low"},
         {&M::appOpen_High, &M::appOpen_Medium, &M::appOpen_Low},
         {"appOpenAdHigh", "appOpenAdMedium", "appOpenAdLow"},
         held<AdmobFormats::kAppOpen>,
         event<M::appOpenMediumECPM>("appOpenMediumECPM"),
         event<M::appOpenLowECPM>("appOpenLowECPM")},
    }};
    return kRows;
}

const Row& AdmobFormats::row(Tiered f) {
    const Row& r = rows()[static_cast<std::size_t>(f)];
    SC_ASSERT(r.format == f, "the format table is out of the order of AdmobAdsManager::Tiered");
    return r;
}
