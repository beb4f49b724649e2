/*
 * Keeps a short in-memory log of ad events, newest at the front. Manager lines enter through note,
 * which drops lines without the manager prefix; paid impressions enter through reportAdRevenue,
 * which also passes them to analytics. Both end in keep, which stamps time and tier. One mutex
 * guards the shared deque, and readers get a copy.
 */
#include "game/ads/ad_timeline.h"

#include <deque>
#include <mutex>

#include "engine/app/engine.h"
#include "game/analytics/game_events.h"

namespace {

constexpr std::string_view kManagerPrefix = "GG >> ";
constexpr std::string_view kPaidPrefix = "Paid ";

std::mutex& mutex() {
    static std::mutex m;
    return m;
}

std::deque<AdTimeline::Entry>& entries() {
    static std::deque<AdTimeline::Entry> e;
    return e;
}

void keep(std::string_view line) {
    // Without an engine the entry is still kept, with time 0.
    double t = sc::Engine::exists() ? sc::engine().realtimeSinceStartup() : 0;
    std::lock_guard lock(mutex());
    auto& e = entries();
    e.push_front({t, AdTimeline::tierOf(line), std::string(line)});
    while (e.size() > AdTimeline::kCapacity) e.pop_back();
}

}  // namespace

void AdTimeline::note(std::string_view line) {
    if (line.substr(0, kManagerPrefix.size()) == kManagerPrefix) keep(line);
}

std::vector<AdTimeline::Entry> AdTimeline::newestFirst() {
    std::lock_guard lock(mutex());
    return {entries().begin(), entries().end()};
}

void AdTimeline::clear() {
    std::lock_guard lock(mutex());
    entries().clear();
}

// Tiers are tried in the order H, M, L, so a line naming two gives the earlier: "x_L_y_H" returns
// 'H'.
char AdTimeline::tierOf(std::string_view line) {
    for (char t : {'H', 'M', 'L'}) {
        const char inner[] = {'_', t, '_', 0};
        const char end[] = {'_', t, 0};
        if (line.find(inner) != std::string_view::npos) return t;
        // The size test comes first because size() - 2 would wrap on a shorter line and make
        // substr throw.
        if (line.size() >= 2 && line.substr(line.size() - 2) == end) return t;
    }
    return '-';
}

void reportAdRevenue(std::string_view platform, std::string_view format, std::string_view unitName,
                     std::int64_t valueMicros, std::string_view currency) {
    // Calls keep directly, since note would drop a line that starts with "Paid ".
    keep(std::string(kPaidPrefix) + std::string(platform) + " " + std::string(format) + " " + std::string(unitName) + " " +
         std::to_string(valueMicros) + " micro-" + std::string(currency));
    game_events::adImpression(platform, format, unitName, valueMicros, currency);
}
