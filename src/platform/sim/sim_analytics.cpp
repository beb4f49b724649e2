#include "platform/sim/sim_analytics.h"

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/io/numbered_copies.h"
#include "platform/sim/recorded.h"

namespace sc {

SimAnalytics::SimAnalytics(std::filesystem::path dataDir, std::uintmax_t maxBytes, int keep)
    : file_(std::move(dataDir) / kFileName), maxBytes_(maxBytes), keep_(keep) {
    SC_ASSERT(maxBytes > 0 && keep >= 0, "the analytics file needs a size to rotate at");
}

void SimAnalytics::setDependencyOutcome(std::string outcome) {
    std::lock_guard lock(mutex_);
    outcome_ = std::move(outcome);
}

void SimAnalytics::setLatency(double seconds) {
    std::lock_guard lock(mutex_);
    latency_ = seconds < 0 ? 0 : seconds;
}

void SimAnalytics::CheckAndFixDependenciesAsync(DependencyContinuation continuation) {
    SC_ASSERT(Engine::exists(), "the analytics dependency check needs a running engine");
    SC_ASSERT(continuation, "the dependency check needs a continuation");
    DependencyStatus status;
    double latency;
    {
        std::lock_guard lock(mutex_);
        status.available = outcome_ == "available";
        // Any other outcome is passed on unchanged as the status name, so a scripted "unavailable"
        // is reported as "unavailable".
        status.name = status.available ? "Available" : outcome_;
        // Outcome and latency are fixed when the check is asked; later setter calls affect only
        // later checks.
        latency = latency_;
    }
    Engine& e = engine();
    e.deviceTimers().schedule(e.realtimeSinceStartup() + latency,
                              [continuation = std::move(continuation), status] { continuation(status); });
}

const AnalyticsApp* SimAnalytics::DefaultInstance() {
    static const AnalyticsApp app{"[DEFAULT]"};  // lives for the process, as the service's does
    return &app;
}

void SimAnalytics::LogEvent(std::string_view name) { record({std::string(name), std::nullopt, 0, 0}); }

void SimAnalytics::LogEvent(std::string_view name, std::string_view parameter, int value) {
    record({std::string(name), std::string(parameter), value, 0});
}

void SimAnalytics::LogEvent(std::string_view name, const std::vector<EventParameter>& parameters) {
    Event e{std::string(name), std::nullopt, 0, 0, parameters};
    record(std::move(e));
}

void SimAnalytics::record(Event e) {
    // The clock is read before the lock is taken, so the mutex is not held during the engine call.
    // Without an engine the time is 0.
    e.time = Engine::exists() ? engine().deviceClock() : 0;
    std::lock_guard lock(mutex_);
    // Must come before the push_back, which moves the event's strings away.
    append(e);
    events_.push_back(std::move(e));
}

void SimAnalytics::append(const Event& e) {
    if (writeFailed_) return;
    std::string why;
    if (!out_.isOpen()) {
        if (!out_.open(file_, why)) return giveUp(why);
        size_ = out_.size();
    }
    nlohmann::ordered_json line;
    if (e.parameters.empty()) {
        line = {{"name", e.name}, {"parameter", nullptr}, {"value", nullptr}, {"time", e.time}};
        if (e.parameter) {
            line["parameter"] = *e.parameter;
            line["value"] = e.value;
        }
    } else {
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (const EventParameter& p : e.parameters)
            std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        line = {{"name", e.name}, {"parameters", params}, {"time", e.time}};
    }
    // Replace invalid UTF-8 rather than throw: an event name is game data, not a reason to stop.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    // A file already past its size (a long-lived install) is rotated before the line goes in.
    if (size_ > 0 && size_ + text.size() > maxBytes_) rotate();
    if (writeFailed_) return;
    if (!out_.append(text, why)) return giveUp(why);
    size_ += text.size();
}

void SimAnalytics::rotate() {
    std::string notMoved, why;
    if (!rotateAppendFile(out_, file_, keep_, notMoved, why)) return giveUp(why);
    size_ = out_.size();
    if (notMoved.empty()) return;
    Log::warning("Analytics: " + file_.string() + " could not be rotated (" + notMoved + "); its earlier events are dropped");
}

void SimAnalytics::giveUp(const std::string& why) {
    writeFailed_ = true;
    out_.close();
    Log::warning("Analytics: cannot write " + file_.string() + " (" + why + "); events are kept in memory only");
}

std::vector<SimAnalytics::Event> SimAnalytics::events() const { return eventsSince(0); }

std::vector<SimAnalytics::Event> SimAnalytics::eventsSince(std::size_t from) const {
    std::lock_guard lock(mutex_);
    return recordedSince(events_, from);
}

std::size_t SimAnalytics::eventCount() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

}  // namespace sc
