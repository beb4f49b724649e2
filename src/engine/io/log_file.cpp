#include "engine/io/log_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/io/bounded_file.h"
#include "engine/io/numbered_copies.h"

namespace sc {

namespace fs = std::filesystem;

struct LogFile::Sink {
    std::mutex mutex;
    fs::path path;
    std::uintmax_t maxBytes = 0;
    int keep = 0;
    AppendFile file;
    std::uintmax_t size = 0;
    std::string problem;  // why the file is not written, once it is not
    bool opening = true;  // while the constructor runs, its caller reports through ok() and problem()

    bool open() {
        if (!file.open(path, problem)) return false;
        size = file.size();
        return true;
    }

    // A write that failed: said once on standard error, and the file is given up.
    void fail(const std::string& why) {
        problem = why;
        file.close();
        if (!opening)
            std::fprintf(stderr, "sandcrest: cannot write the log %s (%s); later lines are not kept\n", escapeControls(path.string()).c_str(),
                         escapeControls(why).c_str());
    }

    void rotate() {
        std::string notMoved, why;
        if (!rotateAppendFile(file, path, keep, notMoved, why)) return fail(why);
        size = file.size();
        if (!notMoved.empty())
            append(stamped(LogLevel::Warning, "the log could not be rotated (" + notMoved + "); its earlier lines are dropped"));
    }

    static std::string stamped(LogLevel level, const std::string& text) {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm local{};
        localtime_r(&seconds, &local);
        char stamp[40];
        const std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        std::snprintf(stamp + n, sizeof stamp - n, ".%03d", static_cast<int>(millis));
        const char* tag = level == LogLevel::Error ? " error: " : level == LogLevel::Warning ? " warning: " : " ";
        return stamp + std::string(tag) + text + "\n";
    }

    bool append(const std::string& bytes) {
        std::string why;
        if (!file.append(bytes, why)) {
            fail(why);
            return false;
        }
        size += bytes.size();
        return true;
    }

    void write(const LogLine& line) {
        std::lock_guard lock(mutex);
        if (!file.isOpen()) return;
        if (append(stamped(line.level, line.text)) && size >= maxBytes) rotate();
    }
};

LogFile::LogFile(fs::path path, std::uintmax_t maxBytes, int keep) : path_(std::move(path)), sink_(std::make_shared<Sink>()) {
    SC_ASSERT(maxBytes > 0 && keep >= 0, "a log file needs a size to rotate at");
    sink_->path = path_;
    sink_->maxBytes = maxBytes;
    sink_->keep = keep;
    if (!sink_->open()) return;
    if (sink_->size >= maxBytes) sink_->rotate();
    if (!sink_->file.isOpen()) return;
    sink_->opening = false;
    listener_ = Log::addListener([sink = sink_](const LogLine& line) { sink->write(line); });
}

LogFile::~LogFile() {
    if (listener_) Log::removeListener(listener_);
}

bool LogFile::ok() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->file.isOpen();
}

std::string LogFile::problem() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->problem;
}

fs::path LogFile::rotated(const fs::path& path, int n) { return numberedCopy(path, n); }

}  // namespace sc
