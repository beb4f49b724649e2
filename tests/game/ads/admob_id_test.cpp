// The identifier record of every ad unit: its field list, its empty default and
// the sample units it carries for a test build.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "game/ads/admob_id.h"

namespace {

constexpr const char* kApp = "ca-app-pub-3940256099942544~3347511713";
constexpr const char* kInter = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kRewardedInter = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kAppOpen = "ca-app-pub-3940256099942544/3419835294";

struct IdRow {
    const char* name;
    std::string AdmobId::*member;
    const char* testValue;  // "" = no sample unit
};

// Declaration order, names and sample units as the configuration lists them.
const IdRow kIdRows[] = {
    {"ADMOB_APP_ID", &AdmobId::ADMOB_APP_ID, kApp},
    {"ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM", &AdmobId::ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM, kInter},
    {"ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM", &AdmobId::ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM, kInter},
    {"ADMOB_INTERTITIAL_AD_ID_LOW_ECPM", &AdmobId::ADMOB_INTERTITIAL_AD_ID_LOW_ECPM, kInter},
    {"ADMOB_VIDEO_AD_ID_HIGH_ECPM", &AdmobId::ADMOB_VIDEO_AD_ID_HIGH_ECPM, ""},
    {"ADMOB_VIDEO_AD_ID_MEDIUM_ECPM", &AdmobId::ADMOB_VIDEO_AD_ID_MEDIUM_ECPM, ""},
    {"ADMOB_VIDEO_AD_ID_LOW_ECPM", &AdmobId::ADMOB_VIDEO_AD_ID_LOW_ECPM, ""},
    {"ADMOB_BANNER_AD_ID_HIGH__ECPM", &AdmobId::ADMOB_BANNER_AD_ID_HIGH__ECPM, kBanner},
    {"ADMOB_BANNER_AD_ID_MEDIUM__ECPM", &AdmobId::ADMOB_BANNER_AD_ID_MEDIUM__ECPM, kBanner},
    {"ADMOB_BANNER_AD_ID_LOW__ECPM", &AdmobId::ADMOB_BANNER_AD_ID_LOW__ECPM, kBanner},
    {"ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM", &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM, kBanner},
    {"ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM", &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM, kBanner},
    {"ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM", &AdmobId::ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM, kBanner},
    {"ADMOB_REWARDED_AD_ID_High_ECPM", &AdmobId::ADMOB_REWARDED_AD_ID_High_ECPM, kRewarded},
    {"ADMOB_REWARDED_AD_ID_Medium_ECPM", &AdmobId::ADMOB_REWARDED_AD_ID_Medium_ECPM, kRewarded},
    {"ADMOB_REWARDED_AD_ID_Low_ECPM", &AdmobId::ADMOB_REWARDED_AD_ID_Low_ECPM, kRewarded},
    {"ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM", &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM,
     kRewardedInter},
    {"ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM", &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM,
     kRewardedInter},
    {"ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM", &AdmobId::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM,
     kRewardedInter},
    {"ADMOB_APPOPEN_AD_ID_HIGH_ECPM", &AdmobId::ADMOB_APPOPEN_AD_ID_HIGH_ECPM, kAppOpen},
    {"ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM", &AdmobId::ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM, kAppOpen},
    {"ADMOB_APPOPEN_AD_ID_LOW_ECPM", &AdmobId::ADMOB_APPOPEN_AD_ID_LOW_ECPM, kAppOpen},
};

TEST(AdmobIdTest, FieldListNamesEveryMemberInDeclarationOrder) {
    const auto& fields = AdmobId::Fields();
    ASSERT_EQ(fields.size(), std::size(kIdRows));
    ASSERT_EQ(fields.size(), 22u);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, kIdRows[i].name) << "field " << i;
        EXPECT_TRUE(fields[i].member == kIdRows[i].member) << "field " << i << " points at another member";
    }
}

TEST(AdmobIdTest, DefaultIsEmptyAndEachFieldIsSeparate) {
    const AdmobId blank;
    for (const auto& row : kIdRows) EXPECT_EQ(blank.*row.member, "") << row.name;

    // Writing one field through the list touches that field alone.
    for (const auto& row : kIdRows) {
        AdmobId id;
        id.*row.member = "x";
        for (const auto& other : kIdRows) {
            EXPECT_EQ(id.*other.member, other.member == row.member ? "x" : "") << row.name << " vs " << other.name;
        }
    }
}

TEST(AdmobIdTest, TestValuesAreTheSampleUnits) {
    const AdmobId id = AdmobId::TestValues();
    for (const auto& row : kIdRows) EXPECT_EQ(id.*row.member, row.testValue) << row.name;
}

}  // namespace
