// The ad subsystem's shared vocabulary: enumeration values and reflected names,
// and the reward callback.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "game/ads/ad_enum_names.h"
#include "game/ads/ad_types.h"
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
