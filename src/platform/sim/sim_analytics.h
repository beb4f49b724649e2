#pragma once
// The analytics stand-in of a desktop session.
//
// - The dependency check completes `latency` seconds of real time after it is
//   asked, on the engine's device-timer worker thread, with the scripted status
//   ("available" unless told otherwise).
// - Every event is kept in memory, in order, for the scenario runner and tests,
//   and appended as one JSON line {name, parameter, value, time} to
//   "analytics.jsonl" in the data folder (parameter and value are null for an
//   event without a parameter; time is the device clock in seconds). An event
//   with several parameters writes them as one object under "parameters" instead.
// - The file is appended to only when it is a regular file, never through a
//   symlink (engine/io/bounded_file.h). One that cannot be written is reported
//   once in the log; events are still kept.
// - Once the file passes `maxBytes` it is rotated as the log is: it becomes
//   "analytics.jsonl.1", the older copies move up one and the oldest beyond
//   `keep` is removed (engine/io/numbered_copies.h). When it cannot be moved
//   aside it is emptied instead, with a warning in the log, so a long-lived
//   install's folder stays bounded. A line is never split between two files.
// Thread-safe.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/bounded_file.h"
#include "platform/analytics_sdk.h"

namespace sc {

class SimAnalytics final : public AnalyticsSdk {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr double kDefaultLatency = 0.25;
    static constexpr std::uintmax_t kDefaultMaxBytes = 4u << 20;
    static constexpr int kDefaultKeep = 3;

    explicit SimAnalytics(std::filesystem::path dataDir, std::uintmax_t maxBytes = kDefaultMaxBytes,
                          int keep = kDefaultKeep);

    // "available", or the name of the failure the next checks report.
    void setDependencyOutcome(std::string outcome);
    void setLatency(double seconds);

    void CheckAndFixDependenciesAsync(DependencyContinuation continuation) override;
    const AnalyticsApp* DefaultInstance() override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view parameter, int value) override;
    void LogEvent(std::string_view name, const std::vector<EventParameter>& parameters) override;

    struct Event {
        std::string name;
        std::optional<std::string> parameter;
        int value = 0;
        double time = 0;
        std::vector<EventParameter> parameters;  // an event with several parameters
    };
    std::vector<Event> events() const;      // every event so far, in order
    std::vector<Event> eventsSince(std::size_t from) const;
    std::size_t eventCount() const;
    std::filesystem::path file() const { return file_; }

private:
    void record(Event e);
    void append(const Event& e);
    void giveUp(const std::string& why);
    void rotate();

    std::filesystem::path file_;
    std::uintmax_t maxBytes_;
    int keep_;
    std::uintmax_t size_ = 0;
    mutable std::mutex mutex_;
    std::string outcome_ = "available";
    double latency_ = kDefaultLatency;
    std::vector<Event> events_;
    sc::AppendFile out_;
    bool writeFailed_ = false;
};

}  // namespace sc
