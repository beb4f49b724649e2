#pragma once
// The debug log: one process-wide sink of info, warning and error lines.
// Any thread may write; lines keep the order in which writers took the lock.
// Readers (tests, the scenario runner, the overlay) copy lines out by index,
// so a reader can remember where it started ("mark") and read only what came after.
// A line is kept with its control characters and broken UTF-8 escaped
// (escapeControls), so what it quotes (a file name, a download) can neither
// start a line of its own nor reach a terminal as an escape sequence.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sc {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Number of lines written since the process started (or since clear()).
    static std::size_t size();
    // Copies of the lines with index >= from.
    static std::vector<LogLine> since(std::size_t from);
    static void clear();

    // Called for every line, under the log's lock, from the writing thread.
    using Echo = std::function<void(const LogLine&)>;
    static void setEcho(Echo echo);

    // Listeners run on the writing thread, outside the log's lock; they must be
    // thread-safe themselves. Returns an id for removeListener.
    static int addListener(std::function<void(const LogLine&)> listener);
    static void removeListener(int id);
};

}  // namespace sc
