/*
 * Reads a whole regular file into memory, up to a size cap. The file is opened first and then
 * examined through its descriptor, so the checks apply to the very file that is read. On failure
 * the result is empty and `why` holds the reason; on success `why` is left untouched.
 */
#include "engine/io/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sc {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

}  // namespace

std::optional<std::string> readBoundedFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& why) {
    // Non-blocking, so that opening a pipe with no writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    // Stays empty until the end of the file is reached, so a partial read is never returned.
    std::optional<std::string> bytes;
    struct stat info {};
    const std::string cap = "larger than the cap of " + std::to_string(maxBytes) + " bytes";
    if (::fstat(fd, &info) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        why = std::string("not a regular file (") + kindOf(info.st_mode) + ")";
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        why = cap;
    } else {
        // Read to the end, not to the size seen: the file may change meanwhile.
        std::string data;
        // The size has passed the cap test, so this reserves at most maxBytes.
        data.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = std::strerror(errno);
                break;
            }
            if (n == 0) {
                bytes = std::move(data);
                break;
            }
            // Tested before appending, so data never outgrows the cap. With a cap of 10 and 8
            // bytes held, 2 more fit but 3 are refused.
            if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
                why = cap;
                break;
            }
            data.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace sc
