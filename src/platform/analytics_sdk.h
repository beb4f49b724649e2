#pragma once
// AnalyticsSdk: what the game needs from the analytics service, and nothing more.
//
// - CheckAndFixDependenciesAsync returns at once; its continuation runs later on a
//   worker thread of the SDK (never on the game thread) with the dependency status.
// - DefaultInstance gives the SDK's default app; the pointer stays valid for the
//   life of the process.
// - LogEvent queues an event for sending and reports nothing back; an event may
//   carry no parameter, one integer parameter, or several named parameters of
//   text, integer or decimal value.
// - The four predefined events carry the service's own wire names.
// The game reaches the SDK of its session through current(), which is null while
// no session has installed one; callers then skip the call.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sc {

// Result of the dependency check: available, or a failure value with its name.
struct DependencyStatus {
    bool available = false;
    std::string name;  // "Available", or the failure's name
};

// One named parameter of an event with several.
struct EventParameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
};

// The SDK's default app instance (an opaque token for the game).
struct AnalyticsApp {
    std::string name;
};

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    using DependencyContinuation = std::function<void(const DependencyStatus&)>;
    virtual void CheckAndFixDependenciesAsync(DependencyContinuation continuation) = 0;
    virtual const AnalyticsApp* DefaultInstance() = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::string_view parameter, int value) = 0;
    virtual void LogEvent(std::string_view name, const std::vector<EventParameter>& parameters) = 0;

    // The service's names for its predefined events.
    static constexpr std::string_view EventAppOpen = "app_open";
    static constexpr std::string_view EventLevelStart = "level_start";
    static constexpr std::string_view EventLevelUp = "level_up";
    static constexpr std::string_view EventLevelEnd = "level_end";

    // The session's SDK, or null. Any thread may read it.
    static AnalyticsSdk* current();
    static void setCurrent(AnalyticsSdk* sdk);
};

}  // namespace sc
