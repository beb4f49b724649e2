#pragma once
// The one reader and writer of the data folder, and the reader of any file
// someone else wrote (scene files, scripts, the ad policy, the build list).
//
// Reading: only a regular file (never a folder, a pipe or a device, which could
// hang the read or never end), opened non-blocking, and only up to a size cap
// checked before the bytes are read. A symlink is followed for reading.
//
// Writing never goes through a symlink, and never into anything but a regular file:
// - writeFileAtomically() replaces a file whole: the bytes go to "NAME.part" in
//   the same folder (created afresh, O_EXCL | O_NOFOLLOW), are synced to disk,
//   then renamed over NAME. A kill leaves the old file or the new one, never half
//   of one. A NAME that is a symlink, a folder, a pipe or a device is refused.
// - AppendFile appends to a regular file opened O_APPEND | O_NOFOLLOW (the log,
//   the analytics queue).
// Nothing here throws or logs; every failure comes back with its reason.
// readDataFile() is the one exception: it logs the refusal it reports.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sc {

inline constexpr std::size_t kMaxSceneFileBytes = std::size_t{8} << 20;
inline constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxServedBodyBytes = std::size_t{64} << 20;
// A small state file of the data folder (the consent choice): a few bytes in use.
inline constexpr std::size_t kMaxSmallDataFileBytes = std::size_t{64} << 10;

// The bytes of `path`, or nullopt with `why` ("not a regular file (a folder)",
// "larger than the cap of 8388608 bytes", the system's reason it cannot be opened).
std::optional<std::string> readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& why);

// A file of the data folder: its bytes, or nullopt when it is missing (silently)
// or refused. A refusal (not a regular file, over the cap, unreadable) is one
// warning "<logPrefix><path> is refused: <why>; it is taken as missing".
std::optional<std::string> readDataFile(const std::filesystem::path& path, std::size_t maxBytes,
                                        std::string_view logPrefix);

// True when `path` itself (not what a symlink points to) is a regular file.
// Otherwise false, with `why` ("a symbolic link", "a folder", "missing"...) when given.
bool isPlainFile(const std::filesystem::path& path, std::string* why = nullptr);

// Replaces `path` with `bytes` as described above; false with `why` when it cannot
// (the old file, if any, is then left as it was).
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& why);

// A regular file written only at its end. Move-only; closes itself.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens (creating) `path` for appending; a symlink, folder, pipe or device is
    // refused. False with `why` when it cannot.
    bool open(const std::filesystem::path& path, std::string& why);
    bool isOpen() const { return fd_ >= 0; }
    // Writes all of `bytes` at the end; false with `why` on the first failure.
    bool append(std::string_view bytes, std::string& why);
    // Empties the file (later writes start at 0); false with `why` when it cannot.
    bool truncate(std::string& why);
    // The file's size now (0 when closed or unknown).
    std::uintmax_t size() const;
    void close();

private:
    int fd_ = -1;
};

}  // namespace sc
