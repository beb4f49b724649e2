#pragma once
// One simulated session, as the ad lab writes it: one JSON line of plain
// figures, so that the rows of a large study can be read by any engine that
// reads JSON lines. The report is built from the rows alone.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace cli::adlab {

inline constexpr int kArenaLevels = 15;

struct LevelCounts {
    long started = 0;
    long won = 0;
    long failed = 0;
};

struct SessionRow {
    long session = 0;          // its index in the study: the seed of its draws
    double seconds = 0;        // of play, on the session's real clock
    LevelCounts arena;         // every arena attempt
    std::array<LevelCounts, kArenaLevels> levels{};
    LevelCounts cargo;
    long pauses = 0;
    long carsBought = 0;
    long rewardedAsked = 0;    // presses of the menu's rewarded video
    long rewardsPaid = 0;      // rewarded videos after which the coins went up
    // "FORMAT/TIER" (the runner's format names; tiers high, medium, low) to counts.
    std::map<std::string, long> requests;
    std::map<std::string, long> fills;
    std::map<std::string, long> impressions;  // full-screen: paid impressions; banners: filled loads
    long interstitials = 0;    // interstitial impressions
    double revenue = 0;        // USD: the sum of the session's "ad_impression" values
    double bannerValue = 0;    // USD: what the filled banner loads are worth at the market's eCPM (no event reports it)
    double adSeconds = 0;      // a full-screen ad on screen
    double loadingAdSeconds = 0;  // behind a "Loading Ad..." overlay

    double interstitialsPerMinute() const { return seconds > 0 ? interstitials * 60.0 / seconds : 0; }
};

std::string toJsonLine(const SessionRow& row);  // no trailing newline
// A line as toJsonLine wrote it; nullopt with `why` otherwise.
std::optional<SessionRow> fromJsonLine(const std::string& line, std::string& why);

}  // namespace cli::adlab
