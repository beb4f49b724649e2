#include "engine/io/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace sc {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a plain file";
}

std::string notRegular(mode_t mode) { return std::string("not a regular file (") + kindOf(mode) + ")"; }

// The reason an open for writing failed; O_NOFOLLOW reports a symlink as ELOOP.
std::string openFailure(int error) {
    if (error == ELOOP) return notRegular(S_IFLNK) + ", which is never written through";
    return std::strerror(error);
}

// Reads an open regular file to its end, refusing it once it passes `maxBytes`.
std::optional<std::string> readToEnd(int fd, std::size_t sizeSeen, std::size_t maxBytes, std::string& why) {
    // Read to the end, not to the size seen: the file may change meanwhile.
    std::string data;
    data.reserve(sizeSeen);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) return data;
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
            why = "larger than the cap of " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

// readBoundedFile, with the errno of a failed open in `openError` (0 otherwise).
std::optional<std::string> readCapped(const std::filesystem::path& path, std::size_t maxBytes, std::string& why,
                                      int& openError) {
    openError = 0;
    // Non-blocking, so that opening a pipe with no writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        openError = errno;
        why = std::strerror(errno);
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        why = notRegular(info.st_mode);
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        why = "larger than the cap of " + std::to_string(maxBytes) + " bytes";
    } else {
        bytes = readToEnd(fd, static_cast<std::size_t>(info.st_size), maxBytes, why);
    }
    ::close(fd);
    return bytes;
}

bool writeAll(int fd, std::string_view bytes, std::string& why) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes `bytes` into a fresh file `part` and syncs it; false with `why` (and no `part`) when it cannot.
bool writePart(const std::filesystem::path& part, std::string_view bytes, std::string& why) {
    ::unlink(part.c_str());  // a leftover of a killed write, or whatever was planted there
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        why = part.filename().string() + ": " + openFailure(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes, why);
    if (ok && ::fsync(fd) != 0) {
        why = std::strerror(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) ::unlink(part.c_str());
    return ok;
}

void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename is done either way
    ::close(fd);
}

}  // namespace

std::optional<std::string> readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& why) {
    int openError = 0;
    return readCapped(path, maxBytes, why, openError);
}

std::optional<std::string> readDataFile(const std::filesystem::path& path, std::size_t maxBytes,
                                        std::string_view logPrefix) {
    std::string why;
    int openError = 0;
    auto bytes = readCapped(path, maxBytes, why, openError);
    if (!bytes && openError != ENOENT)
        Log::warning(std::string(logPrefix) + path.string() + " is refused: " + why + "; it is taken as missing");
    return bytes;
}

bool isPlainFile(const std::filesystem::path& path, std::string* why) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (why) *why = errno == ENOENT ? "missing" : std::strerror(errno);
        return false;
    }
    if (S_ISREG(info.st_mode)) return true;
    if (why) *why = kindOf(info.st_mode);
    return false;
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string& why) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        why = S_ISLNK(info.st_mode) ? openFailure(ELOOP) : notRegular(info.st_mode);
        return false;
    }
    const std::filesystem::path part = path.string() + ".part";
    if (!writePart(part, bytes, why)) return false;
    // rename() replaces the name itself: it never writes through a symlink put there meanwhile.
    if (::rename(part.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(part.c_str());
        return false;
    }
    syncFolder(path.parent_path());
    return true;
}

// ---------------------------------------------------------------- AppendFile

AppendFile::~AppendFile() { close(); }

AppendFile::AppendFile(AppendFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool AppendFile::open(const std::filesystem::path& path, std::string& why) {
    close();
    // Non-blocking: a pipe with no reader fails at once instead of waiting for one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                          0666);
    if (fd < 0) {
        why = errno == ENXIO ? notRegular(S_IFIFO) : openFailure(errno);
        return false;
    }
    struct stat info {};
    const bool statted = ::fstat(fd, &info) == 0;
    if (!statted || !S_ISREG(info.st_mode)) {
        why = statted ? notRegular(info.st_mode) : std::strerror(errno);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool AppendFile::append(std::string_view bytes, std::string& why) {
    if (fd_ < 0) {
        why = "the file is not open";
        return false;
    }
    return writeAll(fd_, bytes, why);
}

bool AppendFile::truncate(std::string& why) {
    if (fd_ < 0 || ::ftruncate(fd_, 0) != 0) {
        why = fd_ < 0 ? "the file is not open" : std::strerror(errno);
        return false;
    }
    return true;
}

std::uintmax_t AppendFile::size() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
    return static_cast<std::uintmax_t>(info.st_size);
}

void AppendFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace sc
