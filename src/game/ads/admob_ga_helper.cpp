/*
 * Turns ad event values into event names and writes them to the engine log at info level. A
 * constant table, indexed by the event's number, holds the names, and compile-time checks tie its
 * length and some chosen rows to the enum. GA_Log is the route for reporting an event: it
 * range-checks the value, gives one offline event a fixed line, and passes a non-empty name on to
 * LogGAEvent. EventName answers the same lookup without logging. Nothing here changes state, so
 * calls may come in whatever order, and a value outside the table is ignored or answered with an
 * empty view.
 */
#include "game/ads/admob_ga_helper.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/core/log.h"

namespace {

// Event names by value. An empty entry: the value has no event name
// (InterstialOffline has a debug line of its own, written by GA_Log).
constexpr std::string_view kEventNames[] = {
    "Admob_Initializing",                    //   0 Initializing
    "Admob_Initialized",                     //   1 Initialized
    "Admob_iAd_Request_H_Ecpm",              //   2 LoadInterstitialHighAd
    "Admob_iAd_Request_M_Ecpm",              //   3 LoadInterstitialMediumAd
    "Admob_iAd_Request_L_Ecpm",              //   4 LoadInterstitialLowAd
    "Admob_vAd_Request_H_Ecpm",              //   5 LoadVideoAd_High_ECPM
    "Admob_vAd_Request_M_Ecpm",              //   6 LoadVideoAd_Medium_ECPM
    "Admob_vAd_Request_L_Ecpm",              //   7 LoadVideoAd_Low_ECPM
    "Admob_rAd_Request_H_Ecpm",              //   8 LoadRewardedAd_H_Ecpm
    "Admob_rAd_Request_M_Ecpm",              //   9 LoadRewardedAd_M_Ecpm
    "Admob_rAd_Request_L_Ecpm",              //  10 LoadRewardedAd_L_Ecpm
    {},                                      //  11 LoadRewardedInterstitialAd_H_ECPM
    {},                                      //  12 LoadRewardedInterstitialAd_M_ECPM
    {},                                      //  13 LoadRewardedInterstitialAd_L_ECPM
    {},                                      //  14 LoadAppOpenHighAd
    {},                                      //  15 LoadAppOpenMediumAd
    {},                                      //  16 LoadAppOpenLowAd
    "Admob_iAd_Loaded_H_Ecpm",               //  17 InterstitialAdLoadedHigh
    "Admob_iAd_Loaded_M_Ecpm",               //  18 InterstitialAdLoadedMedium
    "Admob_iAd_Loaded_L_Ecpm",               //  19 InterstitialAdLoadedLow
    "Admob_vAd_Loaded_H_ECPM",               //  20 VideoAdLoaded_H_ECPM
    "Admob_vAd_Loaded_M_ECPM",               //  21 VideoAdLoaded_M_ECPM
    "Admob_vAd_Loaded_L_ECPM",               //  22 VideoAdLoaded_L_ECPM
    "Admob_rAd_Loaded_H_Ecpm",               //  23 RewardedAdLoaded_H_Ecpm
    {},                                      //  24 RewardedAdLoaded_M_Ecpm
    {},                                      //  25 RewardedAdLoaded_L_Ecpm
    {},                                      //  26 RewardedInterstitialLoaded_H_Ecpm
    {},                                      //  27 RewardedInterstitialLoaded_M_Ecpm
    {},                                      //  28 RewardedInterstitialLoaded_L_Ecpm
    {},                                      //  29 AppOpenAdLoadedHigh
    {},                                      //  30 AppOpenAdLoadedMedium
    {},                                      //  31 AppOpenAdLoadedLow
    "Admob_iAd_ShowCall_H_Ecpm",             //  32 ShowInterstitialAdHigh
    "Admob_iAd_ShowCall_M_Ecpm",             //  33 ShowInterstitialAdMedium
    "Admob_iAd_ShowCall_L_Ecpm",             //  34 ShowInterstitialAdLow
    "Admob_vAd_ShowCall_H_Ecpm",             //  35 ShowVideoAd_H_ECPM
    "Admob_vAd_ShowCall_M_Ecpm",             //  36 ShowVideoAd_M_ECPM
    "Admob_vAd_ShowCall_L_Ecpm",             //  37 ShowVideoAd_L_ECPM
    "Admob_rAd_ShowCall_H_Ecpm",             //  38 ShowRewardedAd_H_Ecpm
    "Admob_rAd_ShowCall_M_Ecpm",             //  39 ShowRewardedAd_M_Ecpm
    "Admob_rAd_ShowCall_L_Ecpm",             //  40 ShowRewardedAd_L_Ecpm
    {},                                      //  41 ShowRewardedInterstitialAd_H_ECPM
    {},                                      //  42 ShowRewardedInterstitialAd_M_ECPM
    {},                                      //  43 ShowRewardedInterstitialAd_L_ECPM
    {},                                      //  44 ShowAppOpenAdHigh
    {},                                      //  45 ShowAppOpenAdMedium
    {},                                      //  46 ShowAppOpenAdLow
    "Admob_iAd_WillDisplay_H_Ecpm",          //  47 InterstitialAdWillDisplayHigh
    "Admob_iAd_WillDisplay_M_Ecpm",          //  48 InterstitialAdWillDisplayMedium
    "Admob_iAd_WillDisplay_L_Ecpm",          //  49 InterstitialAdWillDisplayLow
    "Admob_vAd_WillDisplay_H_Ecpm",          //  50 VideoAdWillDisplay_H_ECPM
    "Admob_vAd_WillDisplay_M_Ecpm",          //  51 VideoAdWillDisplay_M_ECPM
    "Admob_vAd_WillDisplay_L_Ecpm",          //  52 VideoAdWillDisplay_L_ECPM
    "Admob_rAd_WillDisplay_H_Ecpm",          //  53 RewardedAdWillDisplay_H_Ecpm
    "Admob_rAd_WillDisplay_M_Ecpm",          //  54 RewardedAdWillDisplay_M_Ecpm
    "Admob_rAd_WillDisplay_L_Ecpm",          //  55 RewardedAdWillDisplay_L_Ecpm
    {},                                      //  56 RewardedInterstitialAdWillDisplay_H_ECPM
    {},                                      //  57 RewardedInterstitialAdWillDisplay_M_ECPM
    {},                                      //  58 RewardedInterstitialAdWillDisplay_L_ECPM
    {},                                      //  59 AppOpenAdWillDisplayHigh
    {},                                      //  60 AppOpenAdWillDisplayMedium
    {},                                      //  61 AppOpenAdWillDisplayLow
    "Admob_iAd_Displayed_H_Ecpm",            //  62 InterstitialAdDisplayedHigh
    "Admob_iAd_Displayed_M_Ecpm",            //  63 InterstitialAdDisplayedMedium
    "Admob_iAd_Displayed_L_Ecpm",            //  64 InterstitialAdDisplayedLow
    "Admob_vAd_Displayed_H_Ecpm",            //  65 VideoAdDisplayed_H_ECPM
    "Admob_vAd_Displayed_M_Ecpm",            //  66 VideoAdDisplayed_M_ECPM
    "Admob_vAd_Displayed_L_Ecpm",            //  67 VideoAdDisplayed_L_ECPM
    "Admob_rAd_Displayed_H_Ecpm",            //  68 RewardedAdDisplayed_H_Ecpm
    "Admob_rAd_Displayed_M_Ecpm",            //  69 RewardedAdDisplayed_M_Ecpm
    "Admob_rAd_Displayed_L_Ecpm",            //  70 RewardedAdDisplayed_L_Ecpm
    {},                                      //  71 RewardedInterstitialAdDisplayed_H_ECPM
    {},                                      //  72 RewardedInterstitialAdDisplayed_M_ECPM
    {},                                      //  73 RewardedInterstitialAdDisplayed_L_ECPM
    {},                                      //  74 AppOpenAdDisplayedHigh
    {},                                      //  75 AppOpenAdDisplayedMedium
    {},                                      //  76 AppOpenAdDisplayedLow
    "Admob_iAd_NoInventory_H_Ecpm",          //  77 InterstitialAdNoInventoryHigh
    "Admob_iAd_NoInventory_M_Ecpm",          //  78 InterstitialAdNoInventoryMedium
    "Admob_iAd_NoInventory_L_Ecpm",          //  79 InterstitialAdNoInventorylow
    "Admob_vAd_NoInventory_H_Ecpm",          //  80 VideoAdNoInventory_H_ECPM
    "Admob_vAd_NoInventory_M_Ecpm",          //  81 VideoAdNoInventory_M_ECPM
    "Admob_vAd_NoInventory_L_Ecpm",          //  82 VideoAdNoInventory_L_ECPM
    "Admob_rAd_NoInventory_H_Ecpm",          //  83 RewardedAdNoInventory_H_ECPM
    "Admob_rAd_NoInventory_M_Ecpm",          //  84 RewardedAdNoInventory_M_ECPM
    "Admob_rAd_NoInventory_L_Ecpm",          //  85 RewardedAdNoInventory_L_ECPM
    {},                                      //  86 RewardedInterstitialNoInventory_H_ECPM
    {},                                      //  87 RewardedInterstitialNoInventory_M_ECPM
    {},                                      //  88 RewardedInterstitialNoInventory_L_ECPM
    {},                                      //  89 AppOpenAdNoInventoryHigh
    {},                                      //  90 AppOpenAdNoInventoryMedium
    {},                                      //  91 AppOpenAdNoInventorylow
    "Admob_rAd_Started_H_Ecpm",              //  92 RewardedAdStarted_H_ECPM
    "Admob_rAd_Started_M_Ecpm",              //  93 RewardedAdStarted_M_ECPM
    "Admob_rAd_Started_L_Ecpm",              //  94 RewardedAdStarted_L_ECPM
    "Admob_rAd_Reward_H_Ecpm",               //  95 RewardedAdReward_H_ECPM
    "Admob_rAd_Reward_M_Ecpm",               //  96 RewardedAdReward_M_ECPM
    {},                                      //  97 RewardedAdReward_L_ECPM
    {},                                      //  98 RewardedInterstitialAdReward_H_ECPM
    {},                                      //  99 RewardedInterstitialAdReward_M_ECPM
    {},                                      // 100 RewardedInterstitialAdReward_L_ECPM
    "Admob_iAd_Clicked",                     // 101 InterstitialAdClicked
    "Admob_vAd_Clicked",                     // 102 VideoAdClicked
    "Admob_rAd_Clicked",                     // 103 RewardedAdClicked
    {},                                      // 104 RewardedInterstitialClicked_H_ECPM
    {},                                      // 105 RewardedInterstitialClicked_M_ECPM
    {},                                      // 106 RewardedInterstitialClicked_L_ECPM
    {},                                      // 107 AppOpenAdClicked_H_ECPM
    {},                                      // 108 AppOpenAdClicked_M_ECPM
    {},                                      // 109 AppOpenAdClicked_L_ECPM
    "Admob_iAd_Closed_H_Ecpm",               // 110 InterstitialAdClosed_High_ECPM
    "Admob_iAd_Closed_M_Ecpm",               // 111 InterstitialAdClosed_Medium_ECPM
    "Admob_iAd_Closed_L_Ecpm",               // 112 InterstitialAdClosed_Low_ECPM
    "Admob_vAd_Closed_H_Ecpm",               // 113 VideoAdClosed_High_ECPM
    "Admob_vAd_Closed_M_Ecpm",               // 114 VideoAdClosed_Medium_ECPM
    "Admob_vAd_Closed_L_Ecpm",               // 115 VideoAdClosed_Low_ECPM
    "Admob_rAd_Closed_H_Ecpm",               // 116 RewardedAdClosed_H_ECPM
    "Admob_rAd_Closed_M_Ecpm",               // 117 RewardedAdClosed_M_ECPM
    "Admob_rAd_Closed_L_Ecpm",               // 118 RewardedAdClosed_L_ECPM
    {},                                      // 119 RewardedInterstitialAdClosed_H_ECPM
    {},                                      // 120 RewardedInterstitialAdClosed_M_ECPM
    {},                                      // 121 RewardedInterstitialAdClosed_L_ECPM
    {},                                      // 122 AppOpenAdClosed_High_ECPM
    {},                                      // 123 AppOpenAdClosed_Medium_ECPM
    {},                                      // 124 AppOpenAdClosed_Low_ECPM
    "Admob_Adapters_Initialized",            // 125 AdaptersInitialized
    "Admob_Adapters_NotInitialized",         // 126 AdaptersNotInitialized
    "Admob_rAd_RewardFailedToShow",          // 127 RewardedAdFailedToShow
    "Admob_SB_Request_H_Ecpm",               // 128 LoadSmallBanner_H_Ecpm
    "Admob_SB_Request_M_Ecpm",               // 129 LoadSmallBanner_M_Ecpm
    "Admob_SB_Request_L_Ecpm",               // 130 LoadSmallBanner_L_Ecpm
    "Admob_AB_Request_H_Ecpm",               // 131 LoadSmallAdaptiveBanner_H_Ecpm
    "Admob_AB_Request_M_Ecpm",               // 132 LoadSmallAdaptiveBanner_M_Ecpm
    "Admob_AB_Request_L_Ecpm",               // 133 LoadSmallAdaptiveBanner_L_Ecpm
    "Admob_SMB_Request_H_Ecpm",              // 134 LoadSmallSmartBanner_H_Ecpm
    "Admob_SMB_Request_M_Ecpm",              // 135 LoadSmallSmartBanner_M_Ecpm
    "Admob_SMB_Request_L_Ecpm",              // 136 LoadSmallSmartBanner_L_Ecpm
    "Admob_MB_Request_H_Ecpm",               // 137 LoadMediumBanner_H_Ecpm
    "Admob_MB_Request_M_Ecpm",               // 138 LoadMediumBanner_M_Ecpm
    "Admob_MB_Request_L_Ecpm",               // 139 LoadMediumBanner_L_Ecpm
    "Admob_SB_ShowCall_H_Ecpm",              // 140 ShowSmallBanner_H_Ecpm
    "Admob_SB_ShowCall_M_Ecpm",              // 141 ShowSmallBanner_M_Ecpm
    "Admob_SB_ShowCall_L_Ecpm",              // 142 ShowSmallBanner_L_Ecpm
    "Admob_AB_ShowCall_H_Ecpm",              // 143 ShowSmallAdaptiveBanner_H_Ecpm
    "Admob_AB_ShowCall_M_Ecpm",              // 144 ShowSmallAdaptiveBanner_M_Ecpm
    "Admob_AB_ShowCall_L_Ecpm",              // 145 ShowSmallAdaptiveBanner_L_Ecpm
    "Admob_SMB_ShowCall_H_Ecpm",             // 146 ShowSmallSmartBanner_H_Ecpm
    "Admob_SMB_ShowCall_M_Ecpm",             // 147 ShowSmallSmartBanner_M_Ecpm
    "Admob_SMB_ShowCall_L_Ecpm",             // 148 ShowSmallSmartBanner_L_Ecpm
    "Admob_MB_ShowCall_H_Ecpm",              // 149 ShowMediumBanner_H_Ecpm
    "Admob_MB_ShowCall_M_Ecpm",              // 150 ShowMediumBanner_M_Ecpm
    "Admob_MB_ShowCall_L_Ecpm",              // 151 ShowMediumBanner_L_Ecpm
    "Admob_SB_Loaded_H_Ecpm",                // 152 SmallBannerLoaded_H_Ecpm
    "Admob_SB_Loaded_M_Ecpm",                // 153 SmallBannerLoaded_M_Ecpm
    "Admob_SB_Loaded_L_Ecpm",                // 154 SmallBannerLoaded_L_Ecpm
    "Admob_AB_Loaded_H_Ecpm",                // 155 SmallAdaptiveBannerLoaded_H_Ecpm
    "Admob_AB_Loaded_M_Ecpm",                // 156 SmallAdaptiveBannerLoaded_M_Ecpm
    "Admob_AB_Loaded_L_Ecpm",                // 157 SmallAdaptiveBannerLoaded_L_Ecpm
    "Admob_SMB_Loaded_H_Ecpm",               // 158 SmallSmartBannerLoaded_H_Ecpm
    "Admob_SMB_Loaded_M_Ecpm",               // 159 SmallSmartBannerLoaded_M_Ecpm
    "Admob_SMB_Loaded_L_Ecpm",               // 160 SmallSmartBannerLoaded_L_Ecpm
    "Admob_MB_Loaded_H_Ecpm",                // 161 MediumBannerLoaded_H_Ecpm
    "Admob_MB_Loaded_M_Ecpm",                // 162 MediumBannerLoaded_M_Ecpm
    "Admob_MB_Loaded_L_Ecpm",                // 163 MediumBannerLoaded_L_Ecpm
    "Admob_SB_NoInventory_H_Ecpm",           // 164 SmallBannerNoInventory_H_Ecpm
    "Admob_SB_NoInventory_M_Ecpm",           // 165 SmallBannerNoInventory_M_Ecpm
    "Admob_SB_NoInventory_L_Ecpm",           // 166 SmallBannerNoInventory_L_Ecpm
    "Admob_AB_NoInventory_H_Ecpm",           // 167 SmallAdaptiveBannerNoInventory_H_Ecpm
    "Admob_AB_NoInventory_M_Ecpm",           // 168 SmallAdaptiveBannerNoInventory_M_Ecpm
    "Admob_AB_NoInventory_L_Ecpm",           // 169 SmallAdaptiveBannerNoInventory_L_Ecpm
    "Admob_SMB_NoInventory_H_Ecpm",          // 170 SmallSmartBannerNoInventory_H_Ecpm
    "Admob_SMB_NoInventory_M_Ecpm",          // 171 SmallSmartBannerNoInventory_M_Ecpm
    "Admob_SMB_NoInventory_L_Ecpm",          // 172 SmallSmartBannerNoInventory_L_Ecpm
    "Admob_MB_NoInventory_H_Ecpm",           // 173 MediumBannerNoInventory_H_Ecpm
    "Admob_MB_NoInventory_M_Ecpm",           // 174 MediumBannerNoInventory_M_Ecpm
    "Admob_MB_NoInventory_L_Ecpm",           // 175 MediumBannerNoInventory_L_Ecpm
    "Admob_SB_Displayed_H_Ecpm",             // 176 SmallBannerDisplayed_H_Ecpm
    "Admob_SB_Displayed_M_Ecpm",             // 177 SmallBannerDisplayed_M_Ecpm
    "Admob_SB_Displayed_L_Ecpm",             // 178 SmallBannerDisplayed_L_Ecpm
    "Admob_AB_Displayed_H_Ecpm",             // 179 SmallAdaptiveBannerDisplayed_H_Ecpm
    "Admob_AB_Displayed_M_Ecpm",             // 180 SmallAdaptiveBannerDisplayed_M_Ecpm
    "Admob_AB_Displayed_L_Ecpm",             // 181 SmallAdaptiveBannerDisplayed_L_Ecpm
    "Admob_SMB_Displayed_H_Ecpm",            // 182 SmallSmartBannerDisplayed_H_Ecpm
    "Admob_SMB_Displayed_M_Ecpm",            // 183 SmallSmartBannerDisplayed_M_Ecpm
    "Admob_SMB_Displayed_L_Ecpm",            // 184 SmallSmartBannerDisplayed_L_Ecpm
    "Admob_MB_Displayed_H_Ecpm",             // 185 MediumBannerDisplayed_H_Ecpm
    "Admob_MB_Displayed_M_Ecpm",             // 186 MediumBannerDisplayed_M_Ecpm
    "Admob_MB_Displayed_L_Ecpm",             // 187 MediumBannerDisplayed_L_Ecpm
    {},                                      // 188 SmallBannerClicked
    {},                                      // 189 SmallAdaptiveBannerClicked
    {},                                      // 190 SmallSmartBannerClicked
    {},                                      // 191 MediumBannerClicked
    {},                                      // 192 SmallBannerClosed_H_Ecpm
    {},                                      // 193 SmallBannerClosed_M_Ecpm
    {},                                      // 194 SmallBannerClosed_L_Ecpm
    {},                                      // 195 SmallAdaptiveBannerClosed_H_Ecpm
    {},                                      // 196 SmallAdaptiveBannerClosed_M_Ecpm
    {},                                      // 197 SmallAdaptiveBannerClosed_L_Ecpm
    {},                                      // 198 SmallSmartBannerClosed_H_Ecpm
    {},                                      // 199 SmallSmartBannerClosed_M_Ecpm
    {},                                      // 200 SmallSmartBannerClosed_L_Ecpm
    {},                                      // 201 MediumBannerClosed_H_Ecpm
    {},                                      // 202 MediumBannerClosed_M_Ecpm
    {},                                      // 203 MediumBannerClosed_L_Ecpm
    {},                                      // 204 SmallBannerOflline
    {},                                      // 205 InterstialOffline
    {},                                      // 206 RewardOFline
};

// The array takes its length from its initialiser, so a forgotten row would quietly shorten it and
// a lookup near the end would read past it. This check turns that into a build error. Rows without
// a name count too: numbers 0 to 206 make 207 rows, so the constant must be 207. When an event is
// added, the enum, the constant and the table have to change together, with the new row at the
// position of the enumerator's value.
static_assert(std::size(kEventNames) == kAdmobGAEventCount, "one entry per AdmobGAEvents value");

// Plain indexing with no range check: the caller must already know that the value lies between 0
// and the last row. GA_Log and EventName both test this first, since a stray value at run time
// would be undefined behaviour. In the static_asserts below, the compiler itself rejects an index
// outside the array. Being constexpr is what lets those checks use the same lookup as the running
// code.
constexpr std::string_view nameOf(AdmobGAEvents e) { return kEventNames[static_cast<std::size_t>(e)]; }

// A few anchors so a shifted row fails the build, not only the tests.
static_assert(nameOf(AdmobGAEvents::Initializing) == "Admob_Initializing");
// Row 22 guards the rows before it. If one of them were dropped and another added further down,
// the length check would still pass, but index 22 would now hold Admob_rAd_Loaded_H_Ecpm and this
// comparison would fail. The comparison is by characters, so a changed spelling fails as well.
static_assert(nameOf(AdmobGAEvents::VideoAdLoaded_L_ECPM) == "Admob_vAd_Loaded_L_ECPM");
// Row 127 stands just before the banner block and has no sibling rows for the H, M and L levels,
// so a shift in either direction puts a clearly different name here. It covers the stretch from
// row 23 on, where long runs of empty rows make a miscount hard to see by eye.
static_assert(nameOf(AdmobGAEvents::RewardedAdFailedToShow) == "Admob_rAd_RewardFailedToShow");
// Row 187 is the last one with a name; rows 188 to 206 are empty. One row too many or too few
// among the banner names moves this text off its index: an extra row would bring the M name here,
// a missing one an empty entry. Two rows swapped between anchors keep the others in place, so
// these checks do not notice that.
static_assert(nameOf(AdmobGAEvents::MediumBannerDisplayed_L_Ecpm) == "Admob_MB_Displayed_L_Ecpm");
// Pins the row as nameless, so EventName answers empty for this event and its text stays with
// GA_Log alone. Unlike the anchors above it says little about shifts, because rows 204 and 206
// next to it are empty too; a displaced tail is caught by the row 187 check or the length check.
static_assert(nameOf(AdmobGAEvents::InterstialOffline).empty());

// Kept apart from the table because it is a complete log line with its own prefix, not an event
// name. Put into row 205, it would be returned by EventName as if it were one, and the check above
// would stop the build.
constexpr std::string_view kInterstitialOfflineLine = "GG >> Admob_iad_ShowCall_Offline";

}  // namespace

// Each call writes at most one line, and the caller is not told whether it did. Four values show
// the paths: 22 logs Admob_vAd_Loaded_L_ECPM, 24 has an empty row and logs nothing, 205 logs the
// fixed offline line, and 206 is turned away by the range check.
void AdmobGA_Helper::GA_Log(AdmobGAEvents log) {
    // The conversion to a signed integer allows a plain numeric range test. An enum variable can
    // carry a number that matches no enumerator, for instance after a cast from an integer, so the
    // type alone does not prove that the value has a row.
    const auto value = static_cast<std::int32_t>(log);
    // Both halves are needed, because the comparison is signed: -1 is not greater than the upper
    // limit and would otherwise reach the table as a huge index. The upper limit is the offline
    // event, 205, and not the table length, so this range ends one row earlier than the one in
    // EventName. An event numbered above 205 stays silent here, even with a name in its row,
    // unless this limit is raised as well.
    if (value < 0 || value > static_cast<std::int32_t>(AdmobGAEvents::InterstialOffline)) return;
    // Has to be tested before the table lookup: the row for this event is empty, so the general
    // path would end without writing anything.
    if (log == AdmobGAEvents::InterstialOffline) {
        // Goes straight to the log and not through LogGAEvent, so what this function hands to
        // LogGAEvent is always a name from the table.
        sc::Log::info(kInterstitialOfflineLine);
        return;
    }
    // The value is now known to be between 0 and 204, which meets the precondition of nameOf. The
    // view points at a string literal, so nothing is copied and there is no lifetime to look
    // after.
    const std::string_view name = nameOf(log);
    // Many events have a row but no name. Without this test each of them would put a blank line in
    // the log.
    if (!name.empty()) LogGAEvent(name);
}

// Writes the text as it comes, with no look at the table and no test for emptiness; the filter
// sits in GA_Log. A direct caller can therefore log text that belongs to no event, and has to
// leave out empty strings itself.
void AdmobGA_Helper::LogGAEvent(std::string_view log) { sc::Log::info(log); }

// Returns a view of static text, which stays valid for the whole run and need not be copied or
// freed. An empty result has two meanings that the caller cannot tell apart: the value is out of
// range, or its row has no name. Test empty() before handing data() to a C-style function, because
// an empty view made from {} holds a null pointer. The offline event, 205, also yields empty here
// although GA_Log writes a line for it.
std::string_view AdmobGA_Helper::EventName(AdmobGAEvents log) {
    const auto value = static_cast<std::int32_t>(log);
    // Negative numbers are refused first, so the cast to the unsigned type keeps the value
    // unchanged. The limit is the table length, which the static_assert ties to this constant: 206
    // is the last number let through and 207 the first refused.
    if (value < 0 || static_cast<std::size_t>(value) >= kAdmobGAEventCount) return {};
    return nameOf(log);
}
