// The format table of the ad manager: every row names the class-wide flags,
// slots and next-tier events it points at, and the reflection built from it
// reaches those very members under those names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/ads/admob_formats.h"
#include "game/ads/ad_formats_support.h"
#include "game/ads/ads_test_support.h"
#include "support/game_fixture.h"

namespace {

using M = AdmobAdsManager;
using Tier = M::Tier;
using Tiered = M::Tiered;

class AdmobFormatsTest : public testing_support::GameFixture {
protected:
    const sc::TypeInfo& manager() { return sc::TypeRegistry::instance().get<M>(); }
    M* makeManager() {
        loadSceneText(R"({"name":"Formats","objects":[{"name":"Ads","components":[{"type":"AdmobAdsManager"}]}]})");
        return M::instance.get();
    }
};

TEST_F(AdmobFormatsTest, RowsAreInTheOrderOfTheFormatsAndPointAtDistinctFlags) {
    std::set<const bool*> flags;
    for (std::size_t i = 0; i < AdmobFormats::kRowCount; ++i) {
        const AdmobFormats::Row& row = AdmobFormats::rows()[i];
        EXPECT_EQ(static_cast<std::size_t>(row.format), i);
        EXPECT_EQ(&AdmobFormats::row(row.format), &row);
        for (bool* f : row.flags) EXPECT_TRUE(flags.insert(f).second) << row.flagNames[0];
    }
    EXPECT_EQ(flags.size(), 3 * AdmobFormats::kRowCount);
}

TEST_F(AdmobFormatsTest, EachFlagNameReachesItsOwnFlagAndResetsToTheHighTier) {
    for (const AdmobFormats::Row& row : AdmobFormats::rows()) {
        for (std::size_t t = 0; t < 3; ++t) {
            const sc::FieldInfo* f = sc::TypeRegistry::staticField(manager(), row.flagNames[t]);
            ASSERT_NE(f, nullptr) << row.flagNames[t];
            const bool before = *row.flags[t];
            ASSERT_TRUE(f->set(nullptr, 0, sc::Value{!before}));
            EXPECT_EQ(*row.flags[t], !before) << row.flagNames[t];
            f->reset();
            EXPECT_EQ(*row.flags[t], t == 0) << row.flagNames[t];
        }
    }
}

// Written out apart from the table, in the game's own spelling.
TEST_F(AdmobFormatsTest, FlagNamesAreTheGamesOwn) {
    const std::pair<const char*, bool*> flags[] = {
        {"Interstitial_High", &M::Interstitial_High},
        {"Interstitial_Medium", &M::Interstitial_Medium},
        {"Interstitial_Low", &M::Interstitial_Low},
        {"Video_High_Ecpm", &M::Video_High_Ecpm},
        {"Video_Medium_Ecpm", &M::Video_Medium_Ecpm},
        {"Video_Low_Ecpm", &M::Video_Low_Ecpm},
        {"SmallBanner_High_Ecpm", &M::SmallBanner_High_Ecpm},
        {"SmallBanner_Medium_Ecpm", &M::SmallBanner_Medium_Ecpm},
        {"SmallBanner_LowEcpm", &M::SmallBanner_LowEcpm},
        {"smallAdaptiveBanner_High_Ecpm", &M::smallAdaptiveBanner_High_Ecpm},
        {"SmallAdaptiveBanner_Medium_Ecpm", &M::SmallAdaptiveBanner_Medium_Ecpm},
        {"SmallAdaptiveBanner_Low_Ecpm", &M::SmallAdaptiveBanner_Low_Ecpm},
        {"SmallSmartBanner_High_Ecpm", &M::SmallSmartBanner_High_Ecpm},
        {"SmallSmartBanner_Medium_Ecpm", &M::SmallSmartBanner_Medium_Ecpm},
        {"SmallSmartBanner_Low_Ecpm", &M::SmallSmartBanner_Low_Ecpm},
        {"MediumBanner_High_Ecpm", &M::MediumBanner_High_Ecpm},
        {"MediumBanner_Medium_Ecpm", &M::MediumBanner_Medium_Ecpm},
        {"MediumBanner_Low_Ecpm", &M::MediumBanner_Low_Ecpm},
        {"RewardVideo_High_ECPM", &M::RewardVideo_High_ECPM},
        {"RewardVideo_Medium_Ecpm", &M::RewardVideo_Medium_Ecpm},
        {"RewardVideo_Low_Ecpm", &M::RewardVideo_Low_Ecpm},
        {"RewardInterstitial_High_ECPM", &M::RewardInterstitial_High_ECPM},
        {"RewardInterstitial_Medium_Ecpm", &M::RewardInterstitial_Medium_Ecpm},
        {"RewardInterstitial_Low_Ecpm", &M::RewardInterstitial_Low_Ecpm},
        {"appOpen_High", &M::appOpen_High},
        {"appOpen_Medium", &M::appOpen_Medium},
        {"appOpen_Low", &M::appOpen_Low},
    };
    for (auto [name, flag] : flags) {
        const sc::FieldInfo* f = sc::TypeRegistry::staticField(manager(), name);
        ASSERT_NE(f, nullptr) << name;
        const bool before = *flag;
        ASSERT_TRUE(f->set(nullptr, 0, sc::Value{!before}));
        EXPECT_EQ(*flag, !before) << name;
        *flag = before;
    }
}

// One callback on a class-wide next-tier list, whatever its callback type.
template <class Event>
void subscribeOne(Event& event, M* m) {
    using Callback = typename Event::List::value_type;
    event.subscribe(Callback{sc::Handle<M>(m), &M::LoadInterstitial});
}

// Written out apart from the table: each list in turn holds one callback, and
// only its own name counts it; its reset empties it.
TEST_F(AdmobFormatsTest, EventNamesCountTheirOwnListsAndResetEmptiesThem) {
    M* m = makeManager();
    ASSERT_NE(m, nullptr);
    const std::pair<const char*, void (*)(M*)> lists[] = {
        {"mediumECPM", [](M* m) { subscribeOne(M::mediumECPM, m); }},
        {"lowEcpm", [](M* m) { subscribeOne(M::lowEcpm, m); }},
        {"videomediumEcpm", [](M* m) { subscribeOne(M::videomediumEcpm, m); }},
        {"videoLowEcpm", [](M* m) { subscribeOne(M::videoLowEcpm, m); }},
        {"SmallBannerMediumECPM", [](M* m) { subscribeOne(M::SmallBannerMediumECPM, m); }},
        {"SmallBannerLowEcpm", [](M* m) { subscribeOne(M::SmallBannerLowEcpm, m); }},
        {"SmallAdaptivebannerMediumEcpm", [](M* m) { subscribeOne(M::SmallAdaptivebannerMediumEcpm, m); }},
        {"SmallAdaptivebannerLowEcpm", [](M* m) { subscribeOne(M::SmallAdaptivebannerLowEcpm, m); }},
        {"SmallsmartBannermediumEcpm", [](M* m) { subscribeOne(M::SmallsmartBannermediumEcpm, m); }},
        {"SmallsmartBannerLowEcpm", [](M* m) { subscribeOne(M::SmallsmartBannerLowEcpm, m); }},
        {"MediumbannerMediumEcpm", [](M* m) { subscribeOne(M::MediumbannerMediumEcpm, m); }},
        {"MediumbannerLowEcpm", [](M* m) { subscribeOne(M::MediumbannerLowEcpm, m); }},
        {"RewardVideoMediumECPM", [](M* m) { subscribeOne(M::RewardVideoMediumECPM, m); }},
        {"RewardVideoLowECPM", [](M* m) { subscribeOne(M::RewardVideoLowECPM, m); }},
        {"RewardInterstitialMediumECPM", [](M* m) { subscribeOne(M::RewardInterstitialMediumECPM, m); }},
        {"RewardInterstitialLowECPM", [](M* m) { subscribeOne(M::RewardInterstitialLowECPM, m); }},
        {"appOpenMediumECPM", [](M* m) { subscribeOne(M::appOpenMediumECPM, m); }},
        {"appOpenLowECPM", [](M* m) { subscribeOne(M::appOpenLowECPM, m); }},
    };
    std::set<std::string> tableNames;
    for (const AdmobFormats::Row& row : AdmobFormats::rows()) tableNames.insert({row.toMedium.name, row.toLow.name});
    EXPECT_EQ(tableNames.size(), std::size(lists));
    auto count = [&](const char* name) {
        const sc::FieldInfo* f = sc::TypeRegistry::staticField(manager(), name);
        return f ? std::get<int>(f->get(nullptr, 0)) : -1;
    };
    for (auto [name, fill] : lists) {
        EXPECT_TRUE(tableNames.count(name)) << name;
        M::ResetStatics();
        fill(m);
        for (auto [other, unused] : lists) EXPECT_EQ(count(other), other == std::string(name) ? 1 : 0) << name << " filled";
        sc::TypeRegistry::staticField(manager(), name)->reset();
        EXPECT_EQ(count(name), 0) << name;
    }
    // ResetStatics empties every one of them.
    for (auto [name, fill] : lists) fill(m);
    M::ResetStatics();
    for (auto [name, unused] : lists) EXPECT_EQ(count(name), 0) << name << " after ResetStatics";
}

TEST_F(AdmobFormatsTest, SlotNamesAreReadOnlyFieldsOfTheManager) {
    M* m = makeManager();
    ASSERT_NE(m, nullptr);
    for (const AdmobFormats::Row& row : AdmobFormats::rows()) {
        for (std::size_t t = 0; t < 3; ++t) {
            const sc::FieldInfo* f = sc::TypeRegistry::field(manager(), row.slotNames[t]);
            ASSERT_NE(f, nullptr) << row.slotNames[t];
            EXPECT_FALSE(std::get<bool>(f->get(m, 0))) << row.slotNames[t];
            EXPECT_EQ(row.held(*m, static_cast<Tier>(t)), false);
            EXPECT_FALSE(f->set(m, 0, sc::Value{true})) << row.slotNames[t];
        }
    }
    EXPECT_NE(sc::TypeRegistry::field(manager(), "_consentForm"), nullptr);

    // Written out apart from the table: an ad put in a slot by its member shows
    // under that slot's name only, and at that format's tier only.
    struct Slot {
        const char* name;
        Tiered format;
        int tier;
        void (*put)(M& m, bool on);
    };
    const Slot all[] = {
        {"interstitial", Tiered::Interstitial, 0, [](M& a, bool on) { a.interstitial = on ? std::make_shared<adstest::FakeInterstitial>() : nullptr; }},
        {"interstitial2", Tiered::Interstitial, 1, [](M& a, bool on) { a.interstitial2 = on ? std::make_shared<adstest::FakeInterstitial>() : nullptr; }},
        {"interstitial3", Tiered::Interstitial, 2, [](M& a, bool on) { a.interstitial3 = on ? std::make_shared<adstest::FakeInterstitial>() : nullptr; }},
        {"videoAd", Tiered::Video, 0, [](M& a, bool on) { a.videoAd = on ? std::make_shared<adstest::FakeInterstitial>() : nullptr; }},
        {"videoAd2", Tiered::Video, 1, [](M& a, bool on) { a.videoAd2 = on ? std::make_shared<adstest::FakeInterstitial>() : nullptr; }},
        {"videoAd3", Tiered::Video, 2, [](M& a, bool on) { a.videoAd3 = on ? std::make_shared<adstest::FakeInterstitial>() : nullptr; }},
        {"SmallBanner_High_ECPM", Tiered::SmallBanner, 0, [](M& a, bool on) { a.SmallBanner_High_ECPM = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"SmallBanner_Medium_ECPM", Tiered::SmallBanner, 1, [](M& a, bool on) { a.SmallBanner_Medium_ECPM = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"SmallBanner_Low_ECPM", Tiered::SmallBanner, 2, [](M& a, bool on) { a.SmallBanner_Low_ECPM = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"SmallAdaptiveBannerhighEcpm", Tiered::AdaptiveBanner, 0, [](M& a, bool on) { a.SmallAdaptiveBannerhighEcpm = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"SmallAdaptiveBannerMediumEcpm", Tiered::AdaptiveBanner, 1, [](M& a, bool on) { a.SmallAdaptiveBannerMediumEcpm = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"SmallAdaptiveBannerLowEcpm", Tiered::AdaptiveBanner, 2, [](M& a, bool on) { a.SmallAdaptiveBannerLowEcpm = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"SmallSmartBannerHighEcpm", Tiered::SmartBanner, 0, [](M& a, bool on) { a.SmallSmartBannerHighEcpm = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"SmallSmartBannermediumEcpm", Tiered::SmartBanner, 1, [](M& a, bool on) { a.SmallSmartBannermediumEcpm = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"SmallSmartBannerLowEcpm", Tiered::SmartBanner, 2, [](M& a, bool on) { a.SmallSmartBannerLowEcpm = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"MediumBannerHighEcpm", Tiered::MediumBanner, 0, [](M& a, bool on) { a.MediumBannerHighEcpm = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"MediumBannerMediumEcpm", Tiered::MediumBanner, 1, [](M& a, bool on) { a.MediumBannerMediumEcpm = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"MediumBannerLowEcpm", Tiered::MediumBanner, 2, [](M& a, bool on) { a.MediumBannerLowEcpm = on ? std::make_shared<adstest::FakeBanner>() : nullptr; }},
        {"rewardBasedVideoHighEcpm", Tiered::RewardedVideo, 0, [](M& a, bool on) { a.rewardBasedVideoHighEcpm = on ? std::make_shared<adstest::FakeRewarded>() : nullptr; }},
        {"rewardBasedVideoMediumEcpm", Tiered::RewardedVideo, 1, [](M& a, bool on) { a.rewardBasedVideoMediumEcpm = on ? std::make_shared<adstest::FakeRewarded>() : nullptr; }},
        {"rewardBasedVideoLowEcpm", Tiered::RewardedVideo, 2, [](M& a, bool on) { a.rewardBasedVideoLowEcpm = on ? std::make_shared<adstest::FakeRewarded>() : nullptr; }},
        {"rewardedInterstitialAdHighECPM", Tiered::RewardedInterstitial, 0, [](M& a, bool on) { a.rewardedInterstitialAdHighECPM = on ? std::make_shared<adstest::FakeRewardedInterstitial>() : nullptr; }},
        {"rewardedInterstitialAdMediumECPM", Tiered::RewardedInterstitial, 1, [](M& a, bool on) { a.rewardedInterstitialAdMediumECPM = on ? std::make_shared<adstest::FakeRewardedInterstitial>() : nullptr; }},
        {"rewardedInterstitialAdLowECPM", Tiered::RewardedInterstitial, 2, [](M& a, bool on) { a.rewardedInterstitialAdLowECPM = on ? std::make_shared<adstest::FakeRewardedInterstitial>() : nullptr; }},
        {"appOpenAdHigh", Tiered::AppOpen, 0, [](M& a, bool on) { a.appOpenAdHigh = on ? std::make_shared<adstest::FakeAppOpen>() : nullptr; }},
        {"appOpenAdMedium", Tiered::AppOpen, 1, [](M& a, bool on) { a.appOpenAdMedium = on ? std::make_shared<adstest::FakeAppOpen>() : nullptr; }},
        {"appOpenAdLow", Tiered::AppOpen, 2, [](M& a, bool on) { a.appOpenAdLow = on ? std::make_shared<adstest::FakeAppOpen>() : nullptr; }},
    };
    for (const Slot& slot : all) {
        slot.put(*m, true);
        for (const Slot& other : all) {
            const bool mine = &other == &slot;
            EXPECT_EQ(std::get<bool>(sc::TypeRegistry::field(manager(), other.name)->get(m, 0)), mine)
                << other.name << " with " << slot.name << " held";
            EXPECT_EQ(AdmobFormats::row(other.format).held(*m, static_cast<Tier>(other.tier)), mine)
                << other.name << " with " << slot.name << " held";
        }
        slot.put(*m, false);
    }
}

TEST_F(AdmobFormatsTest, IdRecordsReadAndWriteThroughTheirComputedFields) {
    M* m = makeManager();
    ASSERT_NE(m, nullptr);
    const sc::FieldInfo* f = sc::TypeRegistry::field(manager(), "AndroidAdmob_ID.ADMOB_BANNER_AD_ID_MEDIUM__ECPM");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->set(m, 0, sc::Value{std::string("unit-m")}));
    EXPECT_EQ(m->AndroidAdmob_ID.ADMOB_BANNER_AD_ID_MEDIUM__ECPM, "unit-m");
    EXPECT_EQ(m->IosAndroid_ID.ADMOB_BANNER_AD_ID_MEDIUM__ECPM, "");
    EXPECT_EQ(std::get<std::string>(f->get(m, 0)), "unit-m");
    EXPECT_FALSE(f->set(m, 0, sc::Value{3}));
}

}  // namespace
