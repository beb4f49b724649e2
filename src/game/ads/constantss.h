#pragma once
// Constantss: process-wide flags shared by the ad manager and the game. They exist
// before any scene starts and survive every scene change; only the owners of the
// flags change them. ResetStatics() puts them back to their start-up defaults
// (for a fresh run of the game in the same process, e.g. between tests).
#include <string>

class Constantss {
public:
    // "0" switches interstitial, rewarded-video and rewarded-interstitial loads
    // off; any other text leaves them on. Default "1"; the hook for a remote
    // configuration.
    static std::string adsRemoteConfigStatus;
    // True from a shown interstitial's impression until it closes. Default false.
    static bool isAdPlaying;
    // Shared flags with no reader or writer yet. Defaults false and true.
    static bool isGamePaused;
    static bool showInterstitial;

    static constexpr const char* kDefaultAdsRemoteConfigStatus = "1";
    static constexpr bool kDefaultIsAdPlaying = false;
    static constexpr bool kDefaultIsGamePaused = false;
    static constexpr bool kDefaultShowInterstitial = true;

    static void ResetStatics();

    Constantss() = delete;
};
