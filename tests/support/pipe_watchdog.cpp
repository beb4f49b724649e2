#include "support/pipe_watchdog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace testing_support {

PipeWatchdog::PipeWatchdog(std::filesystem::path path, double seconds) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the pipe " + path_.string());
    std::signal(SIGPIPE, SIG_IGN);
    thread_ = std::thread([this, seconds] {
        std::unique_lock lock(mutex_);
        if (done_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stop_; })) return;
        fired_ = true;
        // Both ends: whichever the blocked open waits for is there now. The
        // writer closes soon after, so a reader let through reads an end of file.
        reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (writer >= 0) ::close(writer);
    });
}

PipeWatchdog::~PipeWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    done_.notify_all();
    thread_.join();
    if (reader_ >= 0) ::close(reader_);
}

bool PipeWatchdog::fired() const {
    std::lock_guard lock(mutex_);
    return fired_;
}

}  // namespace testing_support
