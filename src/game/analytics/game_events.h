#pragma once
// The game's analytics events (ad events are logged elsewhere). Every event of
// the catalogue is sent only while the device reports internet reachability
// (carrier or local network); offline it is skipped without a trace and nothing
// is queued for later. With no analytics SDK in the session nothing is sent.
// Game thread.
#include <cstdint>
#include <string_view>

namespace game_events {

inline constexpr std::string_view kGameStart = "GameStart";

bool internetReachable();

// Sends when online; returns whether it was sent.
bool sendIfOnline(std::string_view name);
bool sendIfOnline(std::string_view name, std::string_view parameter, int value);

// The catalogue. `level` is the saved 0-based arena level index; events carry
// the level's number as the player sees it (level + 1).
void menuStarted();                 // app open, "GameStart"
void levelStarted();                // level start
void levelCompleted(int level);     // level up, "LevelComplete" {"Level N": 1}, "GameCompleteN"
void levelFailed(int level);        // level end, "LevelFail" {"Level N": 1}, "GameFail N"

// Impression revenue: one paid event of either ad network, as "ad_impression"
// {ad_platform, ad_format, ad_unit_name, currency, value}, the value in units of
// the currency (the networks report micros). Sent only while the device reports
// internet reachability, like the catalogue's events; offline it is skipped.
inline constexpr std::string_view kAdImpression = "ad_impression";
inline constexpr std::string_view kPlatformAdmob = "AdMob";
inline constexpr std::string_view kPlatformVidro = "Vidro";
void adImpression(std::string_view platform, std::string_view format, std::string_view unitName,
                  std::int64_t valueMicros, std::string_view currency);

}  // namespace game_events
