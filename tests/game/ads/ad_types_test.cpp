// The ad subsystem's shared vocabulary: enumeration values, the identifier record
// and its sample units, and the process-wide flags with their reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "game/ads/ad_enum_names.h"
#include "game/ads/ad_types.h"
#include "game/ads/admob_id.h"
#include "game/ads/constantss.h"
#include "game/ads/mediation_types.h"

namespace {

// The step through a 32-bit integer matches the size check in the test below, so a value is read
// at the width the enumerations are meant to have.
template <class E>
int num(E e) {
    return static_cast<int>(static_cast<std::int32_t>(e));
}

TEST(AdEnumsTest, ValuesAndReflectedNames) {
    // Checked at compile time, so a changed underlying type stops the build before any test runs.
    static_assert(sizeof(AdLoadingStatus) == 4 && sizeof(AdPosition) == 4 && sizeof(AdType) == 4);

    struct Row {
        int value;
        int want;
        const char* name;
        const char* reflected;
    };
    // The index into names equals the wanted value in every row, so a row ties number, position
    // and spelling together: BottomRight must be 5 and names[5] must read "BottomRight". An
    // enumerator inserted in the middle shifts the numbers after it and fails those rows.
    const Row rows[] = {
        {num(AdLoadingStatus::NotLoaded), 0, "NotLoaded", sc::EnumNames<AdLoadingStatus>::names[0]},
        {num(AdLoadingStatus::Loading), 1, "Loading", sc::EnumNames<AdLoadingStatus>::names[1]},
        {num(AdLoadingStatus::Loaded), 2, "Loaded", sc::EnumNames<AdLoadingStatus>::names[2]},
        {num(AdLoadingStatus::NoInventory), 3, "NoInventory", sc::EnumNames<AdLoadingStatus>::names[3]},
        {num(AdPosition::Top), 0, "Top", sc::EnumNames<AdPosition>::names[0]},
        {num(AdPosition::Bottom), 1, "Bottom", sc::EnumNames<AdPosition>::names[1]},
        {num(AdPosition::TopLeft), 2, "TopLeft", sc::EnumNames<AdPosition>::names[2]},
        {num(AdPosition::TopRight), 3, "TopRight", sc::EnumNames<AdPosition>::names[3]},
        {num(AdPosition::BottomLeft), 4, "BottomLeft", sc::EnumNames<AdPosition>::names[4]},
        {num(AdPosition::BottomRight), 5, "BottomRight", sc::EnumNames<AdPosition>::names[5]},
        {num(AdPosition::Center), 6, "Center", sc::EnumNames<AdPosition>::names[6]},
        {num(AdType::NoAd), 0, "NoAd", sc::EnumNames<AdType>::names[0]},
        {num(AdType::Ad), 1, "Ad", sc::EnumNames<AdType>::names[1]},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.value, r.want) << r.name;
        EXPECT_EQ(std::string_view(r.reflected), r.name) << "reflected name of value " << r.want;
    }
    // The rows index names with fixed numbers and would not notice an extra entry at the end, so
    // the counts are pinned here. A new enumerator needs both a row above and a higher count.
    EXPECT_EQ(std::size(sc::EnumNames<AdLoadingStatus>::names), 4u);
    EXPECT_EQ(std::size(sc::EnumNames<AdPosition>::names), 7u);
    EXPECT_EQ(std::size(sc::EnumNames<AdType>::names), 2u);
}

constexpr const char* kApp = "ca-app-pub-3940256099942544~3347511713";
constexpr const char* kInter = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kRewardedInter = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kAppOpen = "ca-app-pub-3940256099942544/3419835294";

// The pointer to member lets the loops below read or write the same field of any AdmobId object
// through id.*row.member, without a branch per field.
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
    // This has to stop the test on failure, because the loop indexes kIdRows up to fields.size()
    // and a longer field list would read past the table.
    ASSERT_EQ(fields.size(), std::size(kIdRows));
    // The literal count catches a field that was taken out of the list and the table together,
    // which the comparison above would let through.
    ASSERT_EQ(fields.size(), 22u);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, kIdRows[i].name) << "field " << i;
        // Name and pointer are checked apart: an entry named for the medium tier but pointing at
        // the low tier's member passes the line above and fails here.
        EXPECT_TRUE(fields[i].member == kIdRows[i].member) << "field " << i << " points at another member";
    }
}

TEST(AdmobIdTest, DefaultIsEmptyAndEachFieldIsSeparate) {
    const AdmobId blank;
    for (const auto& row : kIdRows) EXPECT_EQ(blank.*row.member, "") << row.name;

    // Writing one field through the list touches that field alone.
    for (const auto& row : kIdRows) {
        // A new record for each row keeps the "x" of earlier rows out of the comparison. With 22
        // fields that makes 22 * 22 = 484 checks, and two list entries sharing one member would
        // show up as a second "x".
        AdmobId id;
        id.*row.member = "x";
        for (const auto& other : kIdRows) {
            EXPECT_EQ(id.*other.member, other.member == row.member ? "x" : "") << row.name << " vs " << other.name;
        }
    }
}

TEST(AdmobIdTest, TestValuesAreTheSampleUnits) {
    const AdmobId id = AdmobId::TestValues();
    // Rows with "" are checked as well, so the three video fields must stay empty in the sample
    // record.
    for (const auto& row : kIdRows) EXPECT_EQ(id.*row.member, row.testValue) << row.name;
}

// The flags are process-wide statics, so whatever a test writes would still be there for the next
// test in the same process. The reset sits in TearDown because that runs even when a test stops
// early on a fatal assertion.
class ConstantssTest : public ::testing::Test {
protected:
    void TearDown() override { Constantss::ResetStatics(); }
};

TEST_F(ConstantssTest, ResetStaticsRestoresTheStartUpDefaults) {
    // Each flag is first moved away from its start-up value, for example showInterstitial to false
    // where true is the default. A reset that skipped one of them would leave the moved value and
    // fail below.
    Constantss::adsRemoteConfigStatus = "0";
    Constantss::isAdPlaying = true;
    Constantss::isGamePaused = true;
    Constantss::showInterstitial = false;
    Constantss::ResetStatics();
    EXPECT_EQ(Constantss::adsRemoteConfigStatus, "1");
    EXPECT_FALSE(Constantss::isAdPlaying);
    EXPECT_FALSE(Constantss::isGamePaused);
    EXPECT_TRUE(Constantss::showInterstitial);
}

TEST(RewardUserDelegateTest, CarriesACallbackWithoutArguments) {
    int coins = 0;
    // The callback holds coins by reference, so it may only be called while that local is alive.
    RewardUserDelegate reward = [&coins] { coins += 300; };
    reward();
    EXPECT_EQ(coins, 300);
    // A delegate made without a callback tests as false, which lets a caller check it before
    // calling.
    EXPECT_FALSE(static_cast<bool>(RewardUserDelegate{}));
}

}  // namespace
