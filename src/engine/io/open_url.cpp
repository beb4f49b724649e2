/*
 * Vets a web address and starts the desktop's opener on it as a child process. openUrlWithSystem()
 * asks isOpenableUrl() first, then spawns the opener and leaves the waiting to a detached thread.
 * percentEncode() is a separate helper that this path does not call.
 */
#include "engine/io/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/log.h"

extern char** environ;

namespace sc {

namespace {

constexpr const char* kOpener = "xdg-open";
constexpr std::string_view kHttps = "https://";

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Only s is folded to lower case, so prefix has to be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Waits for the child in the background so it does not linger as a zombie.
void reapLater(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended, so EINTR means trying again.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // A plain char may be negative, which would break the shift and the table index below. A
        // space, 0x20, becomes %20.
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

bool isOpenableUrl(std::string_view url) {
    if (!startsWithNoCase(url, kHttps)) return false;
    const std::string_view rest = url.substr(kHttps.size());
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;  // no host
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        // Leaves only 0x21 to 0x7E, so non-ASCII text in an address has to be percent-encoded
        // beforehand.
        if (c <= 0x20 || c >= 0x7F) return false;
    }
    return true;
}

bool openUrlWithSystem(const std::string& url) {
    if (!isOpenableUrl(url)) {
        Log::warning("open URL: refused \"" + url + "\": only https addresses are opened");
        return false;
    }
    std::vector<char*> argv{const_cast<char*>(kOpener), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
    const int rc = posix_spawnp(&pid, kOpener, nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::warning(std::string("open URL: could not start ") + kOpener + ": " + std::strerror(rc));
        return false;
    }
    reapLater(pid);
    return true;
}

}  // namespace sc
