/*
 * Appends log lines to a file through a sink shared by the LogFile and the listener it registers.
 * Each write stamps the line in local time, flushes it, adds its bytes to a running size and
 * rotates the files once that size reaches the limit. The sink's mutex keeps lines from several
 * threads whole.
 */
#include "engine/core/log_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace sc {

namespace fs = std::filesystem;

struct LogFile::Sink {
    std::mutex mutex;
    fs::path path;
    std::uintmax_t maxBytes = 0;
    int keep = 0;
    std::FILE* file = nullptr;
    std::uintmax_t size = 0;

    ~Sink() {
        if (file) std::fclose(file);
    }

    void open() {
        file = std::fopen(path.c_str(), "ab");
        std::error_code ec;
        // Append mode continues an existing file, so its present size counts toward the limit.
        size = file ? fs::file_size(path, ec) : 0;
        if (ec) size = 0;
    }

    void rotate() {
        if (file) std::fclose(file);
        file = nullptr;
        std::error_code ec;
        // Oldest first, so that no rename lands on a file still needed. With keep 2, NAME.2 is
        // removed, NAME.1 becomes NAME.2, then NAME becomes NAME.1.
        fs::remove(LogFile::rotated(path, keep), ec);
        for (int n = keep - 1; n >= 1; --n) fs::rename(LogFile::rotated(path, n), LogFile::rotated(path, n + 1), ec);
        if (keep > 0) fs::rename(path, LogFile::rotated(path, 1), ec);
        else fs::remove(path, ec);
        open();
    }

    void write(const LogLine& line) {
        std::lock_guard lock(mutex);
        if (!file) return;
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm local{};
        localtime_r(&seconds, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        const char* level = line.level == LogLevel::Error ? " error: " : line.level == LogLevel::Warning ? " warning: " : " ";
        const int n = std::fprintf(file, "%s.%03d%s%s\n", stamp, static_cast<int>(millis), level, line.text.c_str());
        std::fflush(file);
        if (n > 0) size += static_cast<std::uintmax_t>(n);
        // Tested after writing, so the line that crosses the limit stays whole in the old file.
        if (size >= maxBytes) rotate();
    }
};

LogFile::LogFile(fs::path path, std::uintmax_t maxBytes, int keep) : path_(std::move(path)), sink_(std::make_shared<Sink>()) {
    SC_ASSERT(maxBytes > 0 && keep >= 0, "a log file needs a size to rotate at");
    sink_->path = path_;
    sink_->maxBytes = maxBytes;
    sink_->keep = keep;
    sink_->open();
    if (sink_->file && sink_->size >= maxBytes) sink_->rotate();
    if (!sink_->file) return;
    // The lambda holds its own reference to the sink, so a copy that Log::write() is still calling
    // stays valid after the destructor. Ids start at 1, which leaves 0 for "not registered".
    listener_ = Log::addListener([sink = sink_](const LogLine& line) { sink->write(line); });
}

LogFile::~LogFile() {
    if (listener_) Log::removeListener(listener_);
}

bool LogFile::ok() const {
    std::lock_guard lock(sink_->mutex);
    return sink_->file != nullptr;
}

fs::path LogFile::rotated(const fs::path& path, int n) { return fs::path(path.string() + "." + std::to_string(n)); }

}  // namespace sc
