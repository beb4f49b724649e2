#include "cli/adlab/session_row.h"

#include <nlohmann/json.hpp>

#include "platform/json_reader.h"

namespace cli::adlab {

namespace {

using Json = nlohmann::ordered_json;

Json counts(const LevelCounts& c) { return Json::array({c.started, c.won, c.failed}); }

bool readCounts(const std::optional<sc::JsonNode>& j, LevelCounts& c) {
    const auto list = j ? j->asArray() : std::nullopt;
    if (!list || list->size() != 3) return false;
    long v[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const auto n = list->at(i)->asInt64();
        if (!n || *n < 0) return false;
        v[i] = static_cast<long>(*n);
    }
    c = {v[0], v[1], v[2]};
    return true;
}

bool readTally(const std::optional<sc::JsonNode>& j, std::map<std::string, long>& into) {
    const auto keys = j ? j->memberNames() : std::nullopt;
    if (!keys) return false;
    for (const std::string& k : *keys) {
        const auto n = j->getInt64(k);
        if (!n || *n < 0) return false;
        into[k] = static_cast<long>(*n);
    }
    return true;
}

bool readNumber(const sc::JsonNode& j, const char* name, double& into) {
    const auto v = j.getDouble(name);
    if (!v || *v < 0) return false;
    into = *v;
    return true;
}

bool readLong(const sc::JsonNode& j, const char* name, long& into) {
    const auto v = j.getInt64(name);
    if (!v || *v < 0) return false;
    into = static_cast<long>(*v);
    return true;
}

bool readLevels(const sc::JsonNode& j, std::array<LevelCounts, kArenaLevels>& levels) {
    const auto list = j.getArray("levels");
    if (!list || list->size() != levels.size()) return false;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (!readCounts(list->at(i), levels[i])) return false;
    return true;
}

}  // namespace

std::string toJsonLine(const SessionRow& r) {
    Json j;
    j["session"] = r.session;
    j["seconds"] = r.seconds;
    j["arena"] = counts(r.arena);
    Json levels = Json::array();
    for (const LevelCounts& c : r.levels) levels.push_back(counts(c));
    j["levels"] = levels;
    j["cargo"] = counts(r.cargo);
    j["pauses"] = r.pauses;
    j["cars_bought"] = r.carsBought;
    j["rewarded_asked"] = r.rewardedAsked;
    j["rewards_paid"] = r.rewardsPaid;
    j["requests"] = r.requests;
    j["fills"] = r.fills;
    j["impressions"] = r.impressions;
    j["interstitials"] = r.interstitials;
    j["revenue"] = r.revenue;
    j["banner_value"] = r.bannerValue;
    j["ad_seconds"] = r.adSeconds;
    j["loading_ad_seconds"] = r.loadingAdSeconds;
    j["interstitials_per_minute"] = r.interstitialsPerMinute();
    return j.dump();
}

std::optional<SessionRow> fromJsonLine(const std::string& line, std::string& why) {
    sc::JsonReader reader;
    const auto j = reader.parse(line);
    SessionRow r;
    const bool ok = j && readLong(*j, "session", r.session) && readNumber(*j, "seconds", r.seconds) &&
                    readCounts(j->member("arena"), r.arena) && readCounts(j->member("cargo"), r.cargo) &&
                    readLevels(*j, r.levels) && readLong(*j, "pauses", r.pauses) &&
                    readLong(*j, "cars_bought", r.carsBought) && readLong(*j, "rewarded_asked", r.rewardedAsked) &&
                    readLong(*j, "rewards_paid", r.rewardsPaid) && readTally(j->member("requests"), r.requests) &&
                    readTally(j->member("fills"), r.fills) && readTally(j->member("impressions"), r.impressions) &&
                    readLong(*j, "interstitials", r.interstitials) && readNumber(*j, "revenue", r.revenue) &&
                    readNumber(*j, "banner_value", r.bannerValue) && readNumber(*j, "ad_seconds", r.adSeconds) &&
                    readNumber(*j, "loading_ad_seconds", r.loadingAdSeconds);
    if (!ok) {
        why = "not a session row: " + line.substr(0, 120);
        return std::nullopt;
    }
    return r;
}

}  // namespace cli::adlab
