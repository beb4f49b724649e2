#include "engine/core/log.h"

#include <map>

#include "engine/core/utf8.h"

namespace sc {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogLine> lines;
    Log::Echo echo;
    std::mutex listenerMutex;
    std::map<int, std::function<void(const LogLine&)>> listeners;
    int nextListener = 1;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    LogLine line{level, escapeControls(text)};  // one line, whatever it quotes
    {
        std::lock_guard lock(s.mutex);
        s.lines.push_back(line);
        if (s.echo) s.echo(line);
    }
    std::vector<std::function<void(const LogLine&)>> copies;
    {
        std::lock_guard lock(s.listenerMutex);
        for (auto& [id, fn] : s.listeners) copies.push_back(fn);
    }
    for (auto& fn : copies) fn(line);
}

std::size_t Log::size() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.lines.size();
}

std::vector<LogLine> Log::since(std::size_t from) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (from >= s.lines.size()) return {};
    return {s.lines.begin() + static_cast<std::ptrdiff_t>(from), s.lines.end()};
}

// Indexes restart at 0 here, so a mark taken earlier no longer fits.
void Log::clear() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

void Log::setEcho(Echo echo) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = std::move(echo);
}

int Log::addListener(std::function<void(const LogLine&)> listener) {
    auto& s = state();
    std::lock_guard lock(s.listenerMutex);
    int id = s.nextListener++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::removeListener(int id) {
    auto& s = state();
    std::lock_guard lock(s.listenerMutex);
    s.listeners.erase(id);
}

}  // namespace sc
