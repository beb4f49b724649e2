#include "cli/adlab/session_row.h"

#include <nlohmann/json.hpp>

namespace cli::adlab {

namespace {

using Json = nlohmann::ordered_json;

Json counts(const LevelCounts& c) { return Json::array({c.started, c.won, c.failed}); }

bool readCounts(const Json& j, LevelCounts& c) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const Json& v : j)
        if (!v.is_number_integer() || v.get<long>() < 0) return false;
    c = {j[0].get<long>(), j[1].get<long>(), j[2].get<long>()};
    return true;
}

bool readTally(const Json& j, std::map<std::string, long>& into) {
    if (!j.is_object()) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it->is_number_integer() || it->get<long>() < 0) return false;
        into[it.key()] = it->get<long>();
    }
    return true;
}

bool readNumber(const Json& j, const char* name, double& into) {
    if (!j.contains(name) || !j.at(name).is_number()) return false;
    into = j.at(name).get<double>();
    return into >= 0;
}

bool readLong(const Json& j, const char* name, long& into) {
    if (!j.contains(name) || !j.at(name).is_number_integer()) return false;
    into = j.at(name).get<long>();
    return into >= 0;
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
    const Json j = Json::parse(line, nullptr, false);
    SessionRow r;
    bool ok = j.is_object() && readLong(j, "session", r.session) && readNumber(j, "seconds", r.seconds) &&
              j.contains("arena") && readCounts(j["arena"], r.arena) && j.contains("cargo") &&
              readCounts(j["cargo"], r.cargo) && j.contains("levels") && j["levels"].is_array() &&
              j["levels"].size() == kArenaLevels;
    for (std::size_t i = 0; ok && i < r.levels.size(); ++i) ok = readCounts(j["levels"][i], r.levels[i]);
    ok = ok && readLong(j, "pauses", r.pauses) && readLong(j, "cars_bought", r.carsBought) &&
         readLong(j, "rewarded_asked", r.rewardedAsked) && readLong(j, "rewards_paid", r.rewardsPaid) && j.contains("requests") &&
         readTally(j["requests"], r.requests) && j.contains("fills") && readTally(j["fills"], r.fills) &&
         j.contains("impressions") && readTally(j["impressions"], r.impressions) &&
         readLong(j, "interstitials", r.interstitials) && readNumber(j, "revenue", r.revenue) &&
         readNumber(j, "banner_value", r.bannerValue) && readNumber(j, "ad_seconds", r.adSeconds) &&
         readNumber(j, "loading_ad_seconds", r.loadingAdSeconds);
    if (!ok) {
        why = "not a session row: " + line.substr(0, 120);
        return std::nullopt;
    }
    return r;
}

}  // namespace cli::adlab
