#pragma once
// The last ad events of the run, newest first, for the mediation debugger: the
// ad manager's "GG >> " lines and every paid impression of either network, each
// with the engine's real time and the tier it names (H, M, L; '-' for none).
// Thread-safe; holds at most kCapacity entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AdTimeline {
public:
    static constexpr std::size_t kCapacity = 50;
    struct Entry {
        double time;
        char tier;
        std::string text;
    };
    // Keeps `line` if it is an ad event ("GG >> ..." or a paid impression).
    static void note(std::string_view line);
    static std::vector<Entry> newestFirst();
    static void clear();
    // The tier a line names: "_H_", "_M_", "_L_" (or "_H"/"_M"/"_L" at its end).
    static char tierOf(std::string_view line);

    AdTimeline() = delete;
};

// A paid impression of either network: into the timeline and to analytics as
// "ad_impression" (game_events::adImpression).
void reportAdRevenue(std::string_view platform, std::string_view format, std::string_view unitName,
                     std::int64_t valueMicros, std::string_view currency);
