// The ad event log: every AdmobGAEvents value, its number and the exact line it
// writes (or that it writes none), plus the range guard and the plain writer.
#include "game/ads/admob_ga_helper.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace {

using E = AdmobGAEvents;

// One expected outcome per enumerator, kept as plain data so several tests can loop over the same
// rows. The three fields are written independently: the number is never computed from the event
// and the line is never built from its name, so a change in either the enumeration or the naming
// code shows up as a mismatch here.
struct EventRow {
    // The value handed to GA_Log and EventName. The row tests cast this to an integer and compare
    // it with the number beside it, so renumbering the enumeration breaks them even if every name
    // stays the same.
    E event;
    // Doubles as the row's index in kRows: row 0 holds 0 and the last row holds 206. It is also
    // what failure messages print to identify the row.
    int number;
    // The text cannot be inferred from neighbouring rows, so copy it exactly when editing. Values
    // 20 to 22 end in "ECPM" while 5 to 7 end in "Ecpm", and value 23 has a line while 24 and 25
    // have none. It must point to a string, never null, because the tests build a string_view from
    // it.
    const char* line;  // what GA_Log writes; "" = nothing
};

// Written out from the event list and the event-name rules, row by row.
const EventRow kRows[] = {
    {E::Initializing, 0, "Admob_Initializing"},
    {E::Initialized, 1, "Admob_Initialized"},
    {E::LoadInterstitialHighAd, 2, "Admob_iAd_Request_H_Ecpm"},
    {E::LoadInterstitialMediumAd, 3, "Admob_iAd_Request_M_Ecpm"},
    {E::LoadInterstitialLowAd, 4, "Admob_iAd_Request_L_Ecpm"},
    {E::LoadVideoAd_High_ECPM, 5, "Admob_vAd_Request_H_Ecpm"},
    {E::LoadVideoAd_Medium_ECPM, 6, "Admob_vAd_Request_M_Ecpm"},
    {E::LoadVideoAd_Low_ECPM, 7, "Admob_vAd_Request_L_Ecpm"},
    {E::LoadRewardedAd_H_Ecpm, 8, "Admob_rAd_Request_H_Ecpm"},
    {E::LoadRewardedAd_M_Ecpm, 9, "Admob_rAd_Request_M_Ecpm"},

    {E::LoadRewardedAd_L_Ecpm, 10, "Admob_rAd_Request_L_Ecpm"},
    {E::LoadRewardedInterstitialAd_H_ECPM, 11, ""},
    {E::LoadRewardedInterstitialAd_M_ECPM, 12, ""},
    {E::LoadRewardedInterstitialAd_L_ECPM, 13, ""},
    {E::LoadAppOpenHighAd, 14, ""},
    {E::LoadAppOpenMediumAd, 15, ""},
    {E::LoadAppOpenLowAd, 16, ""},
    {E::InterstitialAdLoadedHigh, 17, "Admob_iAd_Loaded_H_Ecpm"},
    {E::InterstitialAdLoadedMedium, 18, "Admob_iAd_Loaded_M_Ecpm"},
    {E::InterstitialAdLoadedLow, 19, "Admob_iAd_Loaded_L_Ecpm"},

    {E::VideoAdLoaded_H_ECPM, 20, "Admob_vAd_Loaded_H_ECPM"},
    {E::VideoAdLoaded_M_ECPM, 21, "Admob_vAd_Loaded_M_ECPM"},
    {E::VideoAdLoaded_L_ECPM, 22, "Admob_vAd_Loaded_L_ECPM"},
    {E::RewardedAdLoaded_H_Ecpm, 23, "Admob_rAd_Loaded_H_Ecpm"},
    {E::RewardedAdLoaded_M_Ecpm, 24, ""},
    {E::RewardedAdLoaded_L_Ecpm, 25, ""},
    {E::RewardedInterstitialLoaded_H_Ecpm, 26, ""},
    {E::RewardedInterstitialLoaded_M_Ecpm, 27, ""},
    {E::RewardedInterstitialLoaded_L_Ecpm, 28, ""},
    {E::AppOpenAdLoadedHigh, 29, ""},

    {E::AppOpenAdLoadedMedium, 30, ""},
    {E::AppOpenAdLoadedLow, 31, ""},
    {E::ShowInterstitialAdHigh, 32, "Admob_iAd_ShowCall_H_Ecpm"},
    {E::ShowInterstitialAdMedium, 33, "Admob_iAd_ShowCall_M_Ecpm"},
    {E::ShowInterstitialAdLow, 34, "Admob_iAd_ShowCall_L_Ecpm"},
    {E::ShowVideoAd_H_ECPM, 35, "Admob_vAd_ShowCall_H_Ecpm"},
    {E::ShowVideoAd_M_ECPM, 36, "Admob_vAd_ShowCall_M_Ecpm"},
    {E::ShowVideoAd_L_ECPM, 37, "Admob_vAd_ShowCall_L_Ecpm"},
    {E::ShowRewardedAd_H_Ecpm, 38, "Admob_rAd_ShowCall_H_Ecpm"},
    {E::ShowRewardedAd_M_Ecpm, 39, "Admob_rAd_ShowCall_M_Ecpm"},

    {E::ShowRewardedAd_L_Ecpm, 40, "Admob_rAd_ShowCall_L_Ecpm"},
    {E::ShowRewardedInterstitialAd_H_ECPM, 41, ""},
    {E::ShowRewardedInterstitialAd_M_ECPM, 42, ""},
    {E::ShowRewardedInterstitialAd_L_ECPM, 43, ""},
    {E::ShowAppOpenAdHigh, 44, ""},
    {E::ShowAppOpenAdMedium, 45, ""},
    {E::ShowAppOpenAdLow, 46, ""},
    {E::InterstitialAdWillDisplayHigh, 47, "Admob_iAd_WillDisplay_H_Ecpm"},
    {E::InterstitialAdWillDisplayMedium, 48, "Admob_iAd_WillDisplay_M_Ecpm"},
    {E::InterstitialAdWillDisplayLow, 49, "Admob_iAd_WillDisplay_L_Ecpm"},

    {E::VideoAdWillDisplay_H_ECPM, 50, "Admob_vAd_WillDisplay_H_Ecpm"},
    {E::VideoAdWillDisplay_M_ECPM, 51, "Admob_vAd_WillDisplay_M_Ecpm"},
    {E::VideoAdWillDisplay_L_ECPM, 52, "Admob_vAd_WillDisplay_L_Ecpm"},
    {E::RewardedAdWillDisplay_H_Ecpm, 53, "Admob_rAd_WillDisplay_H_Ecpm"},
    {E::RewardedAdWillDisplay_M_Ecpm, 54, "Admob_rAd_WillDisplay_M_Ecpm"},
    {E::RewardedAdWillDisplay_L_Ecpm, 55, "Admob_rAd_WillDisplay_L_Ecpm"},
    {E::RewardedInterstitialAdWillDisplay_H_ECPM, 56, ""},
    {E::RewardedInterstitialAdWillDisplay_M_ECPM, 57, ""},
    {E::RewardedInterstitialAdWillDisplay_L_ECPM, 58, ""},
    {E::AppOpenAdWillDisplayHigh, 59, ""},

    {E::AppOpenAdWillDisplayMedium, 60, ""},
    {E::AppOpenAdWillDisplayLow, 61, ""},
    {E::InterstitialAdDisplayedHigh, 62, "Admob_iAd_Displayed_H_Ecpm"},
    {E::InterstitialAdDisplayedMedium, 63, "Admob_iAd_Displayed_M_Ecpm"},
    {E::InterstitialAdDisplayedLow, 64, "Admob_iAd_Displayed_L_Ecpm"},
    {E::VideoAdDisplayed_H_ECPM, 65, "Admob_vAd_Displayed_H_Ecpm"},
    {E::VideoAdDisplayed_M_ECPM, 66, "Admob_vAd_Displayed_M_Ecpm"},
    {E::VideoAdDisplayed_L_ECPM, 67, "Admob_vAd_Displayed_L_Ecpm"},
    {E::RewardedAdDisplayed_H_Ecpm, 68, "Admob_rAd_Displayed_H_Ecpm"},
    {E::RewardedAdDisplayed_M_Ecpm, 69, "Admob_rAd_Displayed_M_Ecpm"},

    {E::RewardedAdDisplayed_L_Ecpm, 70, "Admob_rAd_Displayed_L_Ecpm"},
    {E::RewardedInterstitialAdDisplayed_H_ECPM, 71, ""},
    {E::RewardedInterstitialAdDisplayed_M_ECPM, 72, ""},
    {E::RewardedInterstitialAdDisplayed_L_ECPM, 73, ""},
    {E::AppOpenAdDisplayedHigh, 74, ""},
    {E::AppOpenAdDisplayedMedium, 75, ""},
    {E::AppOpenAdDisplayedLow, 76, ""},
    {E::InterstitialAdNoInventoryHigh, 77, "Admob_iAd_NoInventory_H_Ecpm"},
    {E::InterstitialAdNoInventoryMedium, 78, "Admob_iAd_NoInventory_M_Ecpm"},
    {E::InterstitialAdNoInventorylow, 79, "Admob_iAd_NoInventory_L_Ecpm"},

    {E::VideoAdNoInventory_H_ECPM, 80, "Admob_vAd_NoInventory_H_Ecpm"},
    {E::VideoAdNoInventory_M_ECPM, 81, "Admob_vAd_NoInventory_M_Ecpm"},
    {E::VideoAdNoInventory_L_ECPM, 82, "Admob_vAd_NoInventory_L_Ecpm"},
    {E::RewardedAdNoInventory_H_ECPM, 83, "Admob_rAd_NoInventory_H_Ecpm"},
    {E::RewardedAdNoInventory_M_ECPM, 84, "Admob_rAd_NoInventory_M_Ecpm"},
    {E::RewardedAdNoInventory_L_ECPM, 85, "Admob_rAd_NoInventory_L_Ecpm"},
    {E::RewardedInterstitialNoInventory_H_ECPM, 86, ""},
    {E::RewardedInterstitialNoInventory_M_ECPM, 87, ""},
    {E::RewardedInterstitialNoInventory_L_ECPM, 88, ""},
    {E::AppOpenAdNoInventoryHigh, 89, ""},

    {E::AppOpenAdNoInventoryMedium, 90, ""},
    {E::AppOpenAdNoInventorylow, 91, ""},
    {E::RewardedAdStarted_H_ECPM, 92, "Admob_rAd_Started_H_Ecpm"},
    {E::RewardedAdStarted_M_ECPM, 93, "Admob_rAd_Started_M_Ecpm"},
    {E::RewardedAdStarted_L_ECPM, 94, "Admob_rAd_Started_L_Ecpm"},
    {E::RewardedAdReward_H_ECPM, 95, "Admob_rAd_Reward_H_Ecpm"},
    {E::RewardedAdReward_M_ECPM, 96, "Admob_rAd_Reward_M_Ecpm"},
    {E::RewardedAdReward_L_ECPM, 97, ""},
    {E::RewardedInterstitialAdReward_H_ECPM, 98, ""},
    {E::RewardedInterstitialAdReward_M_ECPM, 99, ""},

    {E::RewardedInterstitialAdReward_L_ECPM, 100, ""},
    {E::InterstitialAdClicked, 101, "Admob_iAd_Clicked"},
    {E::VideoAdClicked, 102, "Admob_vAd_Clicked"},
    {E::RewardedAdClicked, 103, "Admob_rAd_Clicked"},
    {E::RewardedInterstitialClicked_H_ECPM, 104, ""},
    {E::RewardedInterstitialClicked_M_ECPM, 105, ""},
    {E::RewardedInterstitialClicked_L_ECPM, 106, ""},
    {E::AppOpenAdClicked_H_ECPM, 107, ""},
    {E::AppOpenAdClicked_M_ECPM, 108, ""},
    {E::AppOpenAdClicked_L_ECPM, 109, ""},

    {E::InterstitialAdClosed_High_ECPM, 110, "Admob_iAd_Closed_H_Ecpm"},
    {E::InterstitialAdClosed_Medium_ECPM, 111, "Admob_iAd_Closed_M_Ecpm"},
    {E::InterstitialAdClosed_Low_ECPM, 112, "Admob_iAd_Closed_L_Ecpm"},
    {E::VideoAdClosed_High_ECPM, 113, "Admob_vAd_Closed_H_Ecpm"},
    {E::VideoAdClosed_Medium_ECPM, 114, "Admob_vAd_Closed_M_Ecpm"},
    {E::VideoAdClosed_Low_ECPM, 115, "Admob_vAd_Closed_L_Ecpm"},
    {E::RewardedAdClosed_H_ECPM, 116, "Admob_rAd_Closed_H_Ecpm"},
    {E::RewardedAdClosed_M_ECPM, 117, "Admob_rAd_Closed_M_Ecpm"},
    {E::RewardedAdClosed_L_ECPM, 118, "Admob_rAd_Closed_L_Ecpm"},
    {E::RewardedInterstitialAdClosed_H_ECPM, 119, ""},

    {E::RewardedInterstitialAdClosed_M_ECPM, 120, ""},
    {E::RewardedInterstitialAdClosed_L_ECPM, 121, ""},
    {E::AppOpenAdClosed_High_ECPM, 122, ""},
    {E::AppOpenAdClosed_Medium_ECPM, 123, ""},
    {E::AppOpenAdClosed_Low_ECPM, 124, ""},
    {E::AdaptersInitialized, 125, "Admob_Adapters_Initialized"},
    {E::AdaptersNotInitialized, 126, "Admob_Adapters_NotInitialized"},
    {E::RewardedAdFailedToShow, 127, "Admob_rAd_RewardFailedToShow"},
    {E::LoadSmallBanner_H_Ecpm, 128, "Admob_SB_Request_H_Ecpm"},
    {E::LoadSmallBanner_M_Ecpm, 129, "Admob_SB_Request_M_Ecpm"},

    {E::LoadSmallBanner_L_Ecpm, 130, "Admob_SB_Request_L_Ecpm"},
    {E::LoadSmallAdaptiveBanner_H_Ecpm, 131, "Admob_AB_Request_H_Ecpm"},
    {E::LoadSmallAdaptiveBanner_M_Ecpm, 132, "Admob_AB_Request_M_Ecpm"},
    {E::LoadSmallAdaptiveBanner_L_Ecpm, 133, "Admob_AB_Request_L_Ecpm"},
    {E::LoadSmallSmartBanner_H_Ecpm, 134, "Admob_SMB_Request_H_Ecpm"},
    {E::LoadSmallSmartBanner_M_Ecpm, 135, "Admob_SMB_Request_M_Ecpm"},
    {E::LoadSmallSmartBanner_L_Ecpm, 136, "Admob_SMB_Request_L_Ecpm"},
    {E::LoadMediumBanner_H_Ecpm, 137, "Admob_MB_Request_H_Ecpm"},
    {E::LoadMediumBanner_M_Ecpm, 138, "Admob_MB_Request_M_Ecpm"},
    {E::LoadMediumBanner_L_Ecpm, 139, "Admob_MB_Request_L_Ecpm"},

    {E::ShowSmallBanner_H_Ecpm, 140, "Admob_SB_ShowCall_H_Ecpm"},
    {E::ShowSmallBanner_M_Ecpm, 141, "Admob_SB_ShowCall_M_Ecpm"},
    {E::ShowSmallBanner_L_Ecpm, 142, "Admob_SB_ShowCall_L_Ecpm"},
    {E::ShowSmallAdaptiveBanner_H_Ecpm, 143, "Admob_AB_ShowCall_H_Ecpm"},
    {E::ShowSmallAdaptiveBanner_M_Ecpm, 144, "Admob_AB_ShowCall_M_Ecpm"},
    {E::ShowSmallAdaptiveBanner_L_Ecpm, 145, "Admob_AB_ShowCall_L_Ecpm"},
    {E::ShowSmallSmartBanner_H_Ecpm, 146, "Admob_SMB_ShowCall_H_Ecpm"},
    {E::ShowSmallSmartBanner_M_Ecpm, 147, "Admob_SMB_ShowCall_M_Ecpm"},
    {E::ShowSmallSmartBanner_L_Ecpm, 148, "Admob_SMB_ShowCall_L_Ecpm"},
    {E::ShowMediumBanner_H_Ecpm, 149, "Admob_MB_ShowCall_H_Ecpm"},

    {E::ShowMediumBanner_M_Ecpm, 150, "Admob_MB_ShowCall_M_Ecpm"},
    {E::ShowMediumBanner_L_Ecpm, 151, "Admob_MB_ShowCall_L_Ecpm"},
    {E::SmallBannerLoaded_H_Ecpm, 152, "Admob_SB_Loaded_H_Ecpm"},
    {E::SmallBannerLoaded_M_Ecpm, 153, "Admob_SB_Loaded_M_Ecpm"},
    {E::SmallBannerLoaded_L_Ecpm, 154, "Admob_SB_Loaded_L_Ecpm"},
    {E::SmallAdaptiveBannerLoaded_H_Ecpm, 155, "Admob_AB_Loaded_H_Ecpm"},
    {E::SmallAdaptiveBannerLoaded_M_Ecpm, 156, "Admob_AB_Loaded_M_Ecpm"},
    {E::SmallAdaptiveBannerLoaded_L_Ecpm, 157, "Admob_AB_Loaded_L_Ecpm"},
    {E::SmallSmartBannerLoaded_H_Ecpm, 158, "Admob_SMB_Loaded_H_Ecpm"},
    {E::SmallSmartBannerLoaded_M_Ecpm, 159, "Admob_SMB_Loaded_M_Ecpm"},

    {E::SmallSmartBannerLoaded_L_Ecpm, 160, "Admob_SMB_Loaded_L_Ecpm"},
    {E::MediumBannerLoaded_H_Ecpm, 161, "Admob_MB_Loaded_H_Ecpm"},
    {E::MediumBannerLoaded_M_Ecpm, 162, "Admob_MB_Loaded_M_Ecpm"},
    {E::MediumBannerLoaded_L_Ecpm, 163, "Admob_MB_Loaded_L_Ecpm"},
    {E::SmallBannerNoInventory_H_Ecpm, 164, "Admob_SB_NoInventory_H_Ecpm"},
    {E::SmallBannerNoInventory_M_Ecpm, 165, "Admob_SB_NoInventory_M_Ecpm"},
    {E::SmallBannerNoInventory_L_Ecpm, 166, "Admob_SB_NoInventory_L_Ecpm"},
    {E::SmallAdaptiveBannerNoInventory_H_Ecpm, 167, "Admob_AB_NoInventory_H_Ecpm"},
    {E::SmallAdaptiveBannerNoInventory_M_Ecpm, 168, "Admob_AB_NoInventory_M_Ecpm"},
    {E::SmallAdaptiveBannerNoInventory_L_Ecpm, 169, "Admob_AB_NoInventory_L_Ecpm"},

    {E::SmallSmartBannerNoInventory_H_Ecpm, 170, "Admob_SMB_NoInventory_H_Ecpm"},
    {E::SmallSmartBannerNoInventory_M_Ecpm, 171, "Admob_SMB_NoInventory_M_Ecpm"},
    {E::SmallSmartBannerNoInventory_L_Ecpm, 172, "Admob_SMB_NoInventory_L_Ecpm"},
    {E::MediumBannerNoInventory_H_Ecpm, 173, "Admob_MB_NoInventory_H_Ecpm"},
    {E::MediumBannerNoInventory_M_Ecpm, 174, "Admob_MB_NoInventory_M_Ecpm"},
    {E::MediumBannerNoInventory_L_Ecpm, 175, "Admob_MB_NoInventory_L_Ecpm"},
    {E::SmallBannerDisplayed_H_Ecpm, 176, "Admob_SB_Displayed_H_Ecpm"},
    {E::SmallBannerDisplayed_M_Ecpm, 177, "Admob_SB_Displayed_M_Ecpm"},
    {E::SmallBannerDisplayed_L_Ecpm, 178, "Admob_SB_Displayed_L_Ecpm"},
    {E::SmallAdaptiveBannerDisplayed_H_Ecpm, 179, "Admob_AB_Displayed_H_Ecpm"},

    {E::SmallAdaptiveBannerDisplayed_M_Ecpm, 180, "Admob_AB_Displayed_M_Ecpm"},
    {E::SmallAdaptiveBannerDisplayed_L_Ecpm, 181, "Admob_AB_Displayed_L_Ecpm"},
    {E::SmallSmartBannerDisplayed_H_Ecpm, 182, "Admob_SMB_Displayed_H_Ecpm"},
    {E::SmallSmartBannerDisplayed_M_Ecpm, 183, "Admob_SMB_Displayed_M_Ecpm"},
    {E::SmallSmartBannerDisplayed_L_Ecpm, 184, "Admob_SMB_Displayed_L_Ecpm"},
    {E::MediumBannerDisplayed_H_Ecpm, 185, "Admob_MB_Displayed_H_Ecpm"},
    {E::MediumBannerDisplayed_M_Ecpm, 186, "Admob_MB_Displayed_M_Ecpm"},
    {E::MediumBannerDisplayed_L_Ecpm, 187, "Admob_MB_Displayed_L_Ecpm"},
    {E::SmallBannerClicked, 188, ""},
    {E::SmallAdaptiveBannerClicked, 189, ""},

    {E::SmallSmartBannerClicked, 190, ""},
    {E::MediumBannerClicked, 191, ""},
    {E::SmallBannerClosed_H_Ecpm, 192, ""},
    {E::SmallBannerClosed_M_Ecpm, 193, ""},
    {E::SmallBannerClosed_L_Ecpm, 194, ""},
    {E::SmallAdaptiveBannerClosed_H_Ecpm, 195, ""},
    {E::SmallAdaptiveBannerClosed_M_Ecpm, 196, ""},
    {E::SmallAdaptiveBannerClosed_L_Ecpm, 197, ""},
    {E::SmallSmartBannerClosed_H_Ecpm, 198, ""},
    {E::SmallSmartBannerClosed_M_Ecpm, 199, ""},

    {E::SmallSmartBannerClosed_L_Ecpm, 200, ""},
    {E::MediumBannerClosed_H_Ecpm, 201, ""},
    {E::MediumBannerClosed_M_Ecpm, 202, ""},
    {E::MediumBannerClosed_L_Ecpm, 203, ""},
    {E::SmallBannerOflline, 204, ""},
    {E::InterstialOffline, 205, "GG >> Admob_iad_ShowCall_Offline"},
    {E::RewardOFline, 206, ""},
};

// The lines GA_Log writes for one value, read back from the debug log.
std::vector<sc::LogLine> linesOf(E event) {
    // The log is shared state reached through static calls and may already hold lines from earlier
    // tests. Taking its size before the call marks where new lines begin, so the result does not
    // depend on test order and nothing has to be cleared.
    const std::size_t mark = sc::Log::size();
    AdmobGA_Helper::GA_Log(event);
    // Everything added after the mark is returned, so an extra line is visible to the caller as
    // well as a missing one. An event that writes nothing gives an empty vector.
    return sc::Log::since(mark);
}

// The cast does not check v against the named enumerators, which is what lets the range test pass
// numbers such as -1 or 207 through parameters of the enumeration type.
E fromInt(std::int32_t v) { return static_cast<E>(v); }

// The size check and the index check work together: 207 rows whose numbers equal their positions
// must be exactly 0 to 206, with no gap and no duplicate. This looks only at the number column;
// the next test ties those numbers to the enumerators.
TEST(AdmobGAEventsTest, TableCoversEveryValueOnceInOrder) {
    // Fatal, because with a different row count the position checks below would say little. A new
    // enumerator counted in kAdmobGAEventCount needs a row here too.
    ASSERT_EQ(std::size(kRows), kAdmobGAEventCount);
    // The literal pins the total separately from the comparison above, which would still hold if
    // the table and the constant shrank together. It is the last number plus one: 206 + 1 = 207.
    // Update it when the enumeration grows.
    ASSERT_EQ(kAdmobGAEventCount, 207u);
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        // If rows 5 and 6 were swapped, index 5 would find number 6 and index 6 would find 5, so
        // both are reported.
        EXPECT_EQ(kRows[i].number, static_cast<int>(i)) << "row " << i << " is out of place";
    }
}

// Guards the integer behind each enumerator. Inserting a value in the middle of the enumeration
// would shift those after it, and each shifted row would fail here. Listing the same enumerator in
// two rows also fails, since it cannot equal two different numbers.
TEST(AdmobGAEventsTest, EveryValueHasItsNumber) {
    for (const auto& row : kRows) {
        // Non-fatal, so one run lists all the shifted values. The expected line is printed to help
        // find the row; for a silent event it shows as an empty pair of quotes.
        EXPECT_EQ(static_cast<std::int32_t>(row.event), row.number) << "expected line: \"" << row.line << "\"";
    }
}

// Runs each row through GA_Log and checks the line count, the text and the level. Silent rows
// matter as much as the others: a name added for one of them fails here until the table is changed
// as well.
TEST(AdmobGAHelperTest, EveryValueWritesExactlyItsLineOrNothing) {
    for (const auto& row : kRows) {
        const auto lines = linesOf(row.event);
        // A string_view makes the comparison below work on characters rather than on pointer
        // addresses, and gives a direct test for the empty marker.
        const std::string_view want = row.line;
        if (want.empty()) {
            // The streamed message is evaluated only when the check fails, that is, when at least
            // one line exists. That is why calling front() here never touches an empty vector.
            EXPECT_TRUE(lines.empty()) << "value " << row.number << " wrote \"" << lines.front().text << "\"";
            // Silent rows end here, since the single-line check below would reject them.
            continue;
        }
        // Must come before lines[0] is read, and is fatal for that reason. It leaves the whole
        // test, so rows after the first wrong count are not examined in that run. Two copies of
        // the right line would also fail.
        ASSERT_EQ(lines.size(), 1u) << "value " << row.number;
        EXPECT_EQ(lines[0].text, want) << "value " << row.number;
        EXPECT_EQ(lines[0].level, sc::LogLevel::Info) << "value " << row.number;
    }
}

// EventName and GA_Log agree on every row but one. Value 205 writes a line although its name is
// empty, so an empty name alone does not mean that GA_Log stays silent.
TEST(AdmobGAHelperTest, EventNameMatchesTheLoggedNameAndIsEmptyForTheOfflineLine) {
    for (const auto& row : kRows) {
        // For 205 the table holds "GG >> Admob_iad_ShowCall_Offline", yet the name must be empty.
        // Other rows use their line as it stands, so a silent row such as 11 also expects an empty
        // name. A default string_view and one made from "" compare equal, so both forms of empty
        // work.
        const std::string_view want = row.number == 205 ? std::string_view{} : std::string_view{row.line};
        EXPECT_EQ(AdmobGA_Helper::EventName(row.event), want) << "value " << row.number;
    }
}

// Checks both entry points with numbers that have no enumerator, on either side of the valid range
// 0 to 206.
TEST(AdmobGAHelperTest, ValuesOutsideTheEnumerationWriteNothing) {
    // 207 is the first number past the end and -1 the first below the start, which catches
    // off-by-one bounds. -206 would slip through a check on magnitude alone, and INT_MIN and
    // INT_MAX cover the extremes of the 32-bit type.
    for (std::int32_t v : {-1, -206, INT_MIN, 207, 208, 1000, INT_MAX}) {
        EXPECT_TRUE(linesOf(fromInt(v)).empty()) << "value " << v;
        EXPECT_TRUE(AdmobGA_Helper::EventName(fromInt(v)).empty()) << "value " << v;
    }
}

// Logs four events in a row under one mark, instead of using linesOf, so that the order and number
// of lines across calls can be checked. A repeated event must not be merged with its earlier copy.
TEST(AdmobGAHelperTest, RepeatedEventsAreEachWritten) {
    // Taken once before all four calls; a mark per call would hide how the lines follow one
    // another.
    const std::size_t mark = sc::Log::size();
    AdmobGA_Helper::GA_Log(E::InterstitialAdLoadedHigh);
    AdmobGA_Helper::GA_Log(E::RewardedAdReward_L_ECPM);  // no name: leaves no gap or blank line
    AdmobGA_Helper::GA_Log(E::InterstitialAdLoadedHigh);
    AdmobGA_Helper::GA_Log(E::InterstialOffline);
    const auto lines = sc::Log::since(mark);
    // Four calls give three lines, because value 97 has none. The check is fatal so that the
    // indexing below stays within the vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Admob_iAd_Loaded_H_Ecpm");
    // The second copy sits directly after the first, which shows that the silent call between them
    // added no entry.
    EXPECT_EQ(lines[1].text, "Admob_iAd_Loaded_H_Ecpm");
    // The offline line keeps its "GG >> " prefix and its lower-case "iad", unlike the lines before
    // it.
    EXPECT_EQ(lines[2].text, "GG >> Admob_iad_ShowCall_Offline");
}

// LogGAEvent takes free text rather than an enumerator, so no table or name lookup applies. What
// goes in must come out character for character, at Info level.
TEST(AdmobGAHelperTest, LogGAEventWritesTheTextUnchanged) {
    // The samples cover a string that is also an event line, outer spaces and separators that must
    // not be trimmed or split, a "GG >> " prefix that must be neither removed nor doubled, and
    // empty text.
    for (std::string_view text : {"Admob_iAd_Clicked", "  padded :: with separators  ", "GG >> x", ""}) {
        const std::size_t mark = sc::Log::size();
        AdmobGA_Helper::LogGAEvent(text);
        const auto lines = sc::Log::since(mark);
        // Holds for the empty string too: it produces one line with empty text. This differs from
        // GA_Log, where an event without a line adds no entry at all.
        ASSERT_EQ(lines.size(), 1u) << "\"" << text << "\"";
        EXPECT_EQ(lines[0].text, text);
        EXPECT_EQ(lines[0].level, sc::LogLevel::Info);
    }
}

}  // namespace
