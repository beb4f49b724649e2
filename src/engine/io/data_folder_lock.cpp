#include "engine/io/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace sc {
namespace {

namespace fs = std::filesystem;

// The folders this process holds, by the lock file's device and inode.
std::mutex g_mutex;
std::map<std::pair<dev_t, ino_t>, int> g_held;

// Opens (making it when missing) the folder's lock file: never through a
// symlink, never blocking on a pipe, and only a regular file will do.
int openLockFile(const fs::path& folder, std::string& why) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / kDataFolderLockName;
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | flags);
    if (fd < 0) {
        why = file.string() + ": " + std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = file.string() + " is not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

std::pair<dev_t, ino_t> identity(int fd) {
    struct stat info {};
    ::fstat(fd, &info);
    return {info.st_dev, info.st_ino};
}

int lockNow(int fd) {
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

}  // namespace

DataFolderLock lockDataFolder(const std::filesystem::path& folder) {
    DataFolderLock result;
    const int fd = openLockFile(folder, result.why);
    if (fd < 0) return result;
    std::lock_guard<std::mutex> guard(g_mutex);
    if (g_held.count(identity(fd)) != 0) {
        ::close(fd);  // the descriptor already held keeps the lock
        result.state = DataFolderLock::State::Held;
        return result;
    }
    const int error = lockNow(fd);
    if (error == 0) {
        g_held.emplace(identity(fd), fd);  // open for the rest of the process
        result.state = DataFolderLock::State::Held;
        return result;
    }
    ::close(fd);
    if (error == EWOULDBLOCK) {
        result.state = DataFolderLock::State::InUse;
    } else {
        result.why = (folder / kDataFolderLockName).string() + ": " + std::strerror(error);
    }
    return result;
}

bool dataFolderInUse(const std::filesystem::path& folder) {
    std::string why;
    const int fd = openLockFile(folder, why);
    if (fd < 0) return false;
    bool inUse = false;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        inUse = g_held.count(identity(fd)) == 0 && lockNow(fd) == EWOULDBLOCK;
    }
    ::close(fd);  // lets go of the lock taken to look, if any
    return inUse;
}

}  // namespace sc
