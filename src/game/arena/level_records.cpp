#include "game/arena/level_records.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/io/preference_store.h"
#include "game/state/saved_range.h"

namespace level_records {

namespace {

sc::PreferenceStore& prefs() { return sc::PreferenceStore::current(); }

bool validLevel(int level) { return level >= 0 && level < saved::kArenaLevels; }

}  // namespace

std::string bestTimeKey(int level) { return "BestTime" + std::to_string(level); }
std::string starsKey(int level) { return "Stars" + std::to_string(level); }

int starsFor(float seconds, int countdown) {
    if (countdown <= 0 || !std::isfinite(seconds)) return 1;
    float left = (static_cast<float>(countdown) - seconds) / static_cast<float>(countdown);
    if (left >= kThreeStars) return 3;
    if (left >= kTwoStars) return 2;
    return 1;
}

Win recordWin(int level, float seconds, int countdown) {
    Win win;
    win.seconds = seconds;
    win.stars = 1;
    if (!validLevel(level) || countdown < 0 || !std::isfinite(seconds) || seconds <= 0) {
        sc::Log::warning("level record not kept: level " + std::to_string(level) + ", " + std::to_string(seconds) +
                         " s of " + std::to_string(countdown));
        win.best = validLevel(level) ? bestTime(level) : 0;
        return win;
    }
    win.stars = starsFor(seconds, countdown);
    float best = bestTime(level);
    win.newBest = best <= 0 || seconds < best;
    if (win.newBest) prefs().setFloat(bestTimeKey(level), seconds);
    win.best = win.newBest ? seconds : best;
    if (win.stars > stars(level)) prefs().setInt(starsKey(level), win.stars);
    return win;
}

float bestTime(int level) {
    if (!validLevel(level)) return 0;
    float t = prefs().getFloat(bestTimeKey(level));
    return std::isfinite(t) && t > 0 ? t : 0;
}

int stars(int level) {
    if (!validLevel(level)) return 0;
    int n = prefs().getInt(starsKey(level));
    return n >= 0 && n <= 3 ? n : 0;
}

std::string formatSeconds(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(seconds));
    return buf;
}

}  // namespace level_records
