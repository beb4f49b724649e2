#pragma once
// The ads SDK stand-ins as the player sees them: banner rectangles, the
// full-screen ad on screen and the consent form, and what the player does to
// them. An AdSurface reads the session's stand-ins; AdView (ad_view.h) draws it.
//
// Rectangles are on the 1280 x 720 screen the stand-ins lay banners out on,
// origin top left, and scale with the canvas. Everything runs on the game
// thread; the stand-ins hand the player's actions on as a device would.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/mediation_debugger.h"

namespace sc {
class Engine;
}

namespace frontend {

struct AdBanner {
    std::string label;  // its format, e.g. "banner" (the view adds its size in pixels)
    // canvas units, origin top left
    float x, y, w, h;
    bool loaded;  // false: the view is up but its ad has not arrived
};

struct AdFullScreen {
    std::string format;     // "interstitial", "rewarded", ...
    double shownFor = 0;    // seconds on screen
    bool rewardedKind = false;
    bool rewarded = false;  // its reward has been paid
};

// A full-screen ad that waits for the player, as on a phone: the close button
// comes after kCloseDelay seconds; a rewarded kind counts down kRewardSeconds to
// its reward, which is paid when they run out (closing before pays nothing).
struct AttendedAd {
    static constexpr double kCloseDelay = 2.0;
    static constexpr double kRewardSeconds = 8.0;
    bool closeShown = false;
    int secondsToReward = 0;  // shown while > 0 (rewarded kinds, not yet paid)
    bool payNow = false;      // the countdown has run out and the reward is due
};
AttendedAd attendedAd(const AdFullScreen& ad);

struct AdConsentForm {
    std::string title;
    std::string text;
    std::vector<std::string> choices;
};

class AdSurface {
public:
    virtual ~AdSurface() = default;
    // The visible banner views.
    virtual std::vector<AdBanner> banners() = 0;
    virtual std::optional<AdFullScreen> fullScreenAd() = 0;
    virtual void closeAd() = 0;
    virtual void clickAd() = 0;
    // The player has watched the rewarded ad on screen to its reward.
    virtual void rewardAd() = 0;
    // Ads wait for the player (a window without a script) or close by themselves
    // as the stand-ins' defaults say (scripted runs).
    virtual void setAttended(bool attended) = 0;
    virtual std::optional<AdConsentForm> consentForm() = 0;
    virtual void chooseConsent(int choice) = 0;
    // Lines for the debug overlay (tiers, load statuses).
    virtual void debugLines(std::vector<std::string>& out) = 0;
    // What only the stand-ins know, added to the debugger's picture: the consent
    // choice the device remembers, the placements the second network holds.
    virtual void inspect(MediationSnapshot& snapshot) { (void)snapshot; }
};

// The surface of the session's stand-ins; one that shows nothing while the
// session has none.
std::unique_ptr<AdSurface> makeAdSurface(sc::Engine& engine);

}  // namespace frontend
