#pragma once
// The small shared vocabulary of the ad subsystem: the load state of one ad
// format, the banner screen positions and the manager's ads on/off switch.
// Plain enumerations, 32-bit, with the values the ad code and the scene files
// rely on; nothing here needs the engine or an ads SDK.
#include <cstdint>

// Load state of one ad format. `NoInventory` does not block a later request.
enum class AdLoadingStatus : std::int32_t {
    NotLoaded = 0,    // no ad of this format is held, or the last one was used up
    Loading = 1,      // a load request is outstanding
    Loaded = 2,       // an ad has been received and can be shown
    NoInventory = 3,  // the last request (at some tier) came back with an error
};

// Where a banner is placed on screen; the codes are the ads SDK's position codes.
enum class AdPosition : std::int32_t {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

// The ad manager's switch (its `AdTypes` field, `AdmobAdsManager::AdType`):
// with `NoAd` banner, interstitial, video and rewarded-video loads and shows do
// nothing; hides, app-open ads and rewarded interstitials ignore it.
enum class AdType : std::int32_t {
    NoAd = 0,
    Ad = 1,
};
