#pragma once
// The ad manager's tiered formats in one table. Every format keeps its class-wide
// tier flags, its three ad slots and its two next-tier events as named members
// (scenes, scripts and the game know them by those names); this table is the one
// place that lists them per format and tier, and the tier code, the reflection
// and the mediation debugger walk it instead of naming each member again.
//
// Rows are in the order the manager declares its formats. Every format starts
// on its high tier; the event lists start empty.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "game/ads/admob_ads_manager.h"

class AdmobFormats {
public:
    using M = AdmobAdsManager;
    using Tier = M::Tier;
    using Tiered = M::Tiered;

    // A class-wide next-tier event list: its name, its length, and emptying it.
    struct NextEvent {
        const char* name;
        std::size_t (*size)();
        void (*clear)();
    };
    struct Row {
        Tiered format;
        std::array<const char*, 3> flagNames;  // H, M, L
        std::array<bool*, 3> flags;
        std::array<const char*, 3> slotNames;
        // Whether the tier's slot holds an ad. The app-open slots are written by
        // the SDK's thread: hold the manager's app-open lock around this.
        bool (*held)(const M& m, Tier t);
        NextEvent toMedium, toLow;  // raised on a failure of H and of M
    };
    static constexpr std::size_t kRowCount = 9;

    // Each format's three ad slots, H, M, L, by their type.
    template <class Ad>
    using Slots = std::array<std::shared_ptr<Ad> M::*, 3>;
    static constexpr Slots<sc::InterstitialAd> kInterstitial = {&M::interstitial, &M::interstitial2, &M::interstitial3};
    static constexpr Slots<sc::InterstitialAd> kVideo = {&M::videoAd, &M::videoAd2, &M::videoAd3};
    static constexpr Slots<sc::BannerView> kSmallBanner = {&M::SmallBanner_High_ECPM, &M::SmallBanner_Medium_ECPM,
                                                           &M::SmallBanner_Low_ECPM};
    static constexpr Slots<sc::BannerView> kAdaptiveBanner = {
        &M::SmallAdaptiveBannerhighEcpm, &M::SmallAdaptiveBannerMediumEcpm, &M::SmallAdaptiveBannerLowEcpm};
    static constexpr Slots<sc::BannerView> kSmartBanner = {&M::SmallSmartBannerHighEcpm, &M::SmallSmartBannermediumEcpm,
                                                           &M::SmallSmartBannerLowEcpm};
    static constexpr Slots<sc::BannerView> kMediumBanner = {&M::MediumBannerHighEcpm, &M::MediumBannerMediumEcpm,
                                                            &M::MediumBannerLowEcpm};
    static constexpr Slots<sc::RewardedAd> kRewardedVideo = {
        &M::rewardBasedVideoHighEcpm, &M::rewardBasedVideoMediumEcpm, &M::rewardBasedVideoLowEcpm};
    static constexpr Slots<sc::RewardedInterstitialAd> kRewardedInterstitial = {
        &M::rewardedInterstitialAdHighECPM, &M::rewardedInterstitialAdMediumECPM, &M::rewardedInterstitialAdLowECPM};
    // Written by the SDK's thread: under the manager's app-open lock.
    static constexpr Slots<sc::AppOpenAd> kAppOpen = {&M::appOpenAdHigh, &M::appOpenAdMedium, &M::appOpenAdLow};

    template <class Ad>
    static std::shared_ptr<Ad>& slot(M& m, const Slots<Ad>& slots, Tier t) {
        return m.*slots[static_cast<std::size_t>(t)];
    }

    static const std::array<Row, kRowCount>& rows();
    static const Row& row(Tiered f);
    static bool& flag(Tiered f, Tier t) { return *row(f).flags[static_cast<std::size_t>(t)]; }
};
