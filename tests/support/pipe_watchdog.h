#pragma once
// A pipe put in the data folder where a file belongs. Code that blocks opening
// it (as a reader waiting for a writer, or a writer waiting for a reader) would
// hang the test for ever; after `seconds` the watchdog opens the other end, so
// the blocked code goes on and the test fails on fired() instead.
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace testing_support {

class PipeWatchdog {
public:
    // Makes the pipe at `path` and starts watching.
    explicit PipeWatchdog(std::filesystem::path path, double seconds = 5);
    ~PipeWatchdog();
    PipeWatchdog(const PipeWatchdog&) = delete;
    PipeWatchdog& operator=(const PipeWatchdog&) = delete;

    // True when the code under test had to be unblocked.
    bool fired() const;

private:
    std::filesystem::path path_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    bool stop_ = false, fired_ = false;
    int reader_ = -1;  // kept open until the end, so a writer let through gets no SIGPIPE
    std::thread thread_;
};

}  // namespace testing_support
