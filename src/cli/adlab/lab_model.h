#pragma once
// The figures the ad lab plays by: how a player behaves (content/adlab_player.json)
// and what the ad market answers (content/ad_market.json). Both files are
// documented in docs/adlab.md; every figure has a default, so a file may give
// only the ones it changes. A file that cannot be read, is not JSON or holds a
// figure out of its range is refused whole with a message naming the figure.
#include <array>
#include <optional>
#include <string>

#include "platform/sim/sim_mobile_ads.h"

namespace cli::adlab {

// A range of seconds (or of any figure) drawn uniformly.
struct Span {
    double lo = 0;
    double hi = 0;
};

struct PlayerModel {
    // Session length in minutes: log-normal with this median and spread, clamped.
    double sessionMedianMinutes = 6;
    double sessionSigma = 0.7;
    Span sessionMinutes{1, 40};
    // Where a session starts: a share of new installs, the others at a level drawn
    // uniformly from the campaign with coins and cars to match.
    double newInstallShare = 0.3;
    // The chance to win an arena attempt: firstLevelWin at level 1, falling by
    // perLevelDrop each level, never under skillFloor.
    double firstLevelWin = 0.9;
    double perLevelDrop = 0.04;
    double skillFloor = 0.35;
    double failInWater = 0.5;        // a lost attempt: in the water, else on the countdown
    double pauseChance = 0.15;       // per attempt
    Span pauseSeconds{2, 10};
    Span thinkSeconds{0.6, 2.5};     // between two presses in the menus and panels
    double nextAfterWin = 0.8;       // else home
    double retryAfterFail = 0.7;     // else home
    double cargoChance = 0.1;        // per visit of the main menu
    double rewardedWhenShort = 0.5;  // per visit, when the next car costs more than the coins
    double watchToEnd = 0.9;         // a rewarded video watched to its reward
    Span rewardedSeconds{15, 30};
    Span interstitialSeconds{3, 8};  // before the close button is pressed
    Span appOpenSeconds{2, 6};
    int fps = 30;                    // frame slots a second of the simulated sessions
    bool testAds = false;            // the network's sample units in place of the game's own
};

// The market's answer for one format and tier.
struct TierMarket {
    double fill = 1;      // 0 to 1
    double ecpm = 1;      // USD per thousand impressions
    double latency = 0.5; // seconds from request to result, drawn from latency x [0.5, 1.5]
};

inline constexpr int kTierCount = 3;
inline constexpr std::array<const char*, kTierCount> kTierNames = {"high", "medium", "low"};

struct Market {
    std::array<std::array<TierMarket, kTierCount>, sc::kSimAdFormatCount> tiers{};
    Market();  // the documented example figures
};

// Reads `path`; nullopt with `why` when refused. An empty path gives the defaults.
std::optional<PlayerModel> loadPlayerModel(const std::string& path, std::string& why);
std::optional<Market> loadMarket(const std::string& path, std::string& why);

// The tier whose figures name `tierName` ("high", "medium", "low"), or -1.
int tierIndex(const std::string& tierName);

}  // namespace cli::adlab
