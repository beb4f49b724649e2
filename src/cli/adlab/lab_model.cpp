#include "cli/adlab/lab_model.h"

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/io/bounded_file.h"
#include "platform/json_reader.h"

namespace cli::adlab {

namespace {

constexpr std::size_t kMaxFigureFileBytes = 256 * 1024;

using sc::JsonNode;

// Reads the figures of one JSON object: each named figure is optional, and when
// present must be a number inside its range. Unknown members are refused, so a
// misspelt figure is not silently left at its default.
class Figures {
public:
    Figures(const JsonNode& object, std::string where, std::string& why) : o_(object), where_(std::move(where)), why_(why) {}

    void number(const char* name, double& into, double lo, double hi) {
        known_.push_back(name);
        if (!ok() || !o_.has(name)) return;
        const auto v = o_.getDouble(name);
        if (!v || !std::isfinite(*v) || *v < lo || *v > hi) {
            why_ = where_ + name + ": expected a number from " + trim(lo) + " to " + trim(hi);
            return;
        }
        into = *v;
    }
    void span(const char* name, Span& into, double lo, double hi) {
        known_.push_back(name);
        if (!ok() || !o_.has(name)) return;
        const auto list = o_.getArray(name);
        std::optional<double> a, b;
        if (list && list->size() == 2) a = list->at(0)->asDouble(), b = list->at(1)->asDouble();
        if (!a || !b || !std::isfinite(*a) || !std::isfinite(*b) || *a < lo || *b > hi || *a > *b) {
            why_ = where_ + name + ": expected [low, high] with " + trim(lo) + " <= low <= high <= " + trim(hi);
            return;
        }
        into = {*a, *b};
    }
    void integer(const char* name, int& into, int lo, int hi) {
        double d = into;
        number(name, d, lo, hi);
        if (ok() && d != std::floor(d)) why_ = where_ + name + ": expected a whole number";
        if (ok()) into = static_cast<int>(d);
    }
    void flag(const char* name, bool& into) {
        known_.push_back(name);
        if (!ok() || !o_.has(name)) return;
        const auto v = o_.getBool(name);
        if (!v) {
            why_ = where_ + name + ": expected true or false";
            return;
        }
        into = *v;
    }
    // Refuses members not named by the calls above (a leading "_" marks a comment).
    void noOthers() {
        if (!ok()) return;
        const std::vector<std::string> keys = o_.memberNames().value_or(std::vector<std::string>{});
        for (const std::string& key : keys) {
            if (key.rfind('_', 0) == 0) continue;
            bool known = false;
            for (const char* k : known_) known = known || key == k;
            if (!known) {
                why_ = where_ + key + ": not a known figure";
                return;
            }
        }
    }
    bool ok() const { return why_.empty(); }

private:
    static std::string trim(double d) {
        std::string s = std::to_string(d);
        while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
            const bool dot = s.back() == '.';
            s.pop_back();
            if (dot) break;
        }
        return s;
    }
    const JsonNode& o_;
    std::string where_;
    std::string& why_;
    std::vector<const char*> known_;
};

// The root object of `path`, parsed into `reader`; nullopt with `why`.
std::optional<JsonNode> readObject(const std::string& path, sc::JsonReader& reader, std::string& why) {
    std::string reason;
    auto text = sc::readBoundedFile(path, kMaxFigureFileBytes, reason);
    if (!text) {
        why = path + ": " + reason;
        return std::nullopt;
    }
    auto root = reader.parse(*text);
    if (!root || !root->memberNames()) {
        why = path + ": not a JSON object";
        return std::nullopt;
    }
    return root;
}

void readModel(const JsonNode& j, PlayerModel& m, const std::string& where, std::string& why) {
    Figures f(j, where + ": ", why);
    f.number("session_median_minutes", m.sessionMedianMinutes, 0.1, 600);
    f.number("session_sigma", m.sessionSigma, 0, 3);
    f.span("session_minutes", m.sessionMinutes, 0.1, 600);
    f.number("new_install_share", m.newInstallShare, 0, 1);
    f.number("first_level_win", m.firstLevelWin, 0, 1);
    f.number("per_level_drop", m.perLevelDrop, 0, 1);
    f.number("skill_floor", m.skillFloor, 0, 1);
    f.number("fail_in_water", m.failInWater, 0, 1);
    f.number("pause_chance", m.pauseChance, 0, 1);
    f.span("pause_seconds", m.pauseSeconds, 0, 600);
    f.span("think_seconds", m.thinkSeconds, 0.05, 60);
    f.number("next_after_win", m.nextAfterWin, 0, 1);
    f.number("retry_after_fail", m.retryAfterFail, 0, 1);
    f.number("cargo_chance", m.cargoChance, 0, 1);
    f.number("rewarded_when_short", m.rewardedWhenShort, 0, 1);
    f.number("watch_to_end", m.watchToEnd, 0, 1);
    f.span("rewarded_seconds", m.rewardedSeconds, 0.1, 600);
    f.span("interstitial_seconds", m.interstitialSeconds, 0.1, 600);
    f.span("app_open_seconds", m.appOpenSeconds, 0.1, 600);
    f.integer("fps", m.fps, 5, 120);
    f.flag("test_ads", m.testAds);
    f.noOthers();
}

void readMarket(const JsonNode& j, Market& m, const std::string& where, std::string& why) {
    const std::vector<std::string> formats = j.memberNames().value_or(std::vector<std::string>{});
    for (const std::string& name : formats) {
        if (name.rfind('_', 0) == 0) continue;
        const auto format = sc::parseSimAdFormat(name);
        const auto tiers = j.member(name);
        if (!format || !tiers || !tiers->memberNames()) {
            why = where + ": " + name + ": expected an ad format (interstitial, rewarded, rewarded-interstitial, "
                                        "app-open, banner, adaptive-banner, medium-banner) holding its tiers";
            return;
        }
        const std::vector<std::string> tierNames = tiers->memberNames().value_or(std::vector<std::string>{});
        for (const std::string& tierName : tierNames) {
            if (tierName.rfind('_', 0) == 0) continue;
            const int tier = tierIndex(tierName);
            const auto figures = tiers->member(tierName);
            if (tier < 0 || !figures || !figures->memberNames()) {
                why = where + ": " + name + "/" + tierName + ": expected a tier (high, medium, low) holding figures";
                return;
            }
            TierMarket& tm = m.tiers[static_cast<std::size_t>(*format)][static_cast<std::size_t>(tier)];
            Figures f(*figures, where + ": " + name + "/" + tierName + "/", why);
            f.number("fill", tm.fill, 0, 1);
            f.number("ecpm", tm.ecpm, 0, 10000);
            f.number("latency", tm.latency, 0, 600);
            f.noOthers();
            if (!why.empty()) return;
        }
    }
}

}  // namespace

Market::Market() {
    // format: {high, medium, low} as {fill, eCPM in USD, latency in s}; an example, not real figures.
    const TierMarket table[sc::kSimAdFormatCount][kTierCount] = {
        {{0.35, 14.0, 1.2}, {0.6, 7.0, 0.9}, {0.9, 2.5, 0.6}},   // interstitial
        {{0.4, 22.0, 1.5}, {0.65, 11.0, 1.1}, {0.9, 4.0, 0.8}},  // rewarded
        {{0.35, 18.0, 1.4}, {0.6, 9.0, 1.0}, {0.85, 3.5, 0.7}},  // rewarded-interstitial
        {{0.3, 9.0, 1.0}, {0.55, 5.0, 0.8}, {0.85, 1.8, 0.5}},   // app-open
        {{0.5, 0.9, 0.6}, {0.75, 0.5, 0.5}, {0.95, 0.2, 0.4}},   // banner
        {{0.5, 1.1, 0.6}, {0.75, 0.6, 0.5}, {0.95, 0.25, 0.4}},  // adaptive-banner
        {{0.45, 2.2, 0.8}, {0.7, 1.2, 0.6}, {0.9, 0.5, 0.5}},    // medium-banner
    };
    for (int f = 0; f < sc::kSimAdFormatCount; ++f)
        for (int t = 0; t < kTierCount; ++t)
            tiers[static_cast<std::size_t>(f)][static_cast<std::size_t>(t)] = table[f][t];
}

int tierIndex(const std::string& tierName) {
    for (int t = 0; t < kTierCount; ++t)
        if (tierName == kTierNames[static_cast<std::size_t>(t)]) return t;
    return -1;
}

std::optional<PlayerModel> loadPlayerModel(const std::string& path, std::string& why) {
    PlayerModel m;
    if (path.empty()) return m;
    sc::JsonReader reader;
    auto j = readObject(path, reader, why);
    if (!j) return std::nullopt;
    readModel(*j, m, path, why);
    if (!why.empty()) return std::nullopt;
    return m;
}

std::optional<Market> loadMarket(const std::string& path, std::string& why) {
    Market m;
    if (path.empty()) return m;
    sc::JsonReader reader;
    auto j = readObject(path, reader, why);
    if (!j) return std::nullopt;
    readMarket(*j, m, path, why);
    if (!why.empty()) return std::nullopt;
    return m;
}

}  // namespace cli::adlab
