#include "game/analytics/game_events.h"

#include <string>

#include "engine/app/engine.h"
#include "platform/analytics_sdk.h"

using sc::AnalyticsSdk;

namespace game_events {

// Without an engine the answer is offline, and engine() is not called.
bool internetReachable() { return sc::Engine::exists() && sc::engine().internetReachability() != 0; }

bool sendIfOnline(std::string_view name) {
    AnalyticsSdk* sdk = AnalyticsSdk::current();
    if (!sdk || !internetReachable()) return false;
    sdk->LogEvent(name);
    return true;
}

bool sendIfOnline(std::string_view name, std::string_view parameter, int value) {
    AnalyticsSdk* sdk = AnalyticsSdk::current();
    if (!sdk || !internetReachable()) return false;
    sdk->LogEvent(name, parameter, value);
    return true;
}

void menuStarted() {
    // Saves the work when offline. Each send below tests again, so a connection lost midway can
    // let the first event out and skip the second.
    if (!internetReachable()) return;
    sendIfOnline(AnalyticsSdk::EventAppOpen);
    sendIfOnline(kGameStart);
}

void levelStarted() { sendIfOnline(AnalyticsSdk::EventLevelStart); }

// The level's number as the player counts them (index + 1), never wrapping.
std::string levelNumber(int level) { return std::to_string(static_cast<long long>(level) + 1); }

void levelCompleted(int level) {
    if (!internetReachable()) return;
    const std::string number = levelNumber(level);
    sendIfOnline(AnalyticsSdk::EventLevelUp);
    sendIfOnline("LevelComplete", "Level " + number, 1);
    sendIfOnline("GameComplete" + number);
}

void levelFailed(int level) {
    if (!internetReachable()) return;
    const std::string number = levelNumber(level);
    sendIfOnline(AnalyticsSdk::EventLevelEnd);
    sendIfOnline("LevelFail", "Level " + number, 1);
    sendIfOnline("GameFail " + number);
}

void adImpression(std::string_view platform, std::string_view format, std::string_view unitName,
                  std::int64_t valueMicros, std::string_view currency) {
    AnalyticsSdk* sdk = AnalyticsSdk::current();
    if (!sdk || !internetReachable()) return;
    sdk->LogEvent(kAdImpression, {{"ad_platform", std::string(platform)},
                                  {"ad_format", std::string(format)},
                                  {"ad_unit_name", std::string(unitName)},
                                  {"currency", std::string(currency)},
                                  {"value", static_cast<double>(valueMicros) / 1e6}});
}

}  // namespace game_events
