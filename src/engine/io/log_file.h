#pragma once
// Keeps the debug log in a file: every line written while a LogFile lives is
// appended to it and flushed at once, so a crash loses nothing that was logged.
// When the file passes `maxBytes` it is rotated: "NAME" becomes "NAME.1", the
// older ones move up one ("NAME.1" to "NAME.2" ...) and the oldest beyond
// `keep` is removed (engine/io/numbered_copies.h: no copy is ever overwritten).
// When NAME cannot be moved aside it is emptied instead (its first line then
// says so), so the size holds and lines do not rotate again.
// The file is a regular file written only at its end, never through a symlink
// (engine/io/bounded_file.h). A file that cannot be opened is reported by ok()
// and problem(); a write that fails later is said once on standard error and
// ends the file: ok() is false from then on. The game goes on without one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace sc {

class LogFile {
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 4u << 20;
    static constexpr int kDefaultKeep = 5;

    explicit LogFile(std::filesystem::path path, std::uintmax_t maxBytes = kDefaultMaxBytes, int keep = kDefaultKeep);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // True while lines are being written to the file.
    bool ok() const;
    // Why they are not ("" while ok()).
    std::string problem() const;
    const std::filesystem::path& path() const { return path_; }
    // The file NAME.n of the n-th older generation (n >= 1).
    static std::filesystem::path rotated(const std::filesystem::path& path, int n);

    struct Sink;  // shared with the log's listener, which may outlive a call of removeListener

private:
    std::filesystem::path path_;
    std::shared_ptr<Sink> sink_;
    int listener_ = 0;
};

}  // namespace sc
