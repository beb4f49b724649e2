#include "cli/process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/saved_keys_listing.h"
#include "engine/io/data_dir.h"
#include "engine/io/data_folder_lock.h"
#include "engine/io/preference_store.h"

namespace cli {

namespace {

bool g_stdoutClosed = false;

// Opens /dev/null on each of descriptors 0 to 2 that is closed; true when 1 was.
bool fillClosedStandardStreams() {
    bool outClosed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        outClosed = outClosed || fd == STDOUT_FILENO;
        const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {  // the lowest free number is this one, unless another thread raced
            ::dup2(null, fd);
            ::close(null);
        }
    }
    return outClosed;
}

}  // namespace

void prepareProcess() {
    g_stdoutClosed = fillClosedStandardStreams();
    std::signal(SIGXFSZ, SIG_IGN);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    sc::PreferenceStore::setLossReporter([](const std::string& text) {
        std::fprintf(stderr, "sandcrest: %s\n", escapeForLine(text, false).c_str());
    });
}

std::optional<int> claimDataFolder(const char* command, const std::filesystem::path& folder, int inUseCode) {
    const sc::DataFolderLock lock = sc::lockDataFolder(folder);
    if (lock.state == sc::DataFolderLock::State::InUse) {
        std::fprintf(stderr, "%s: the data folder %s is in use by another sandcrest; not started\n", command,
                     escapeForLine(folder.string(), false).c_str());
        return inUseCode;
    }
    if (lock.state == sc::DataFolderLock::State::Unavailable) {
        std::fprintf(stderr, "%s: warning: cannot lock the data folder (%s); another sandcrest on it could lose "
                             "this run's saved keys\n",
                     command, escapeForLine(lock.why, false).c_str());
    }
    return std::nullopt;
}

std::optional<int> requireDataFolder(const char* command, const std::filesystem::path& folder) {
    const std::string why = sc::createDataDir(folder);
    if (why.empty()) return std::nullopt;
    std::fprintf(stderr, "%s: cannot use the data folder %s: %s; not started\n", command,
                 escapeForLine(folder.string(), false).c_str(), escapeForLine(why, false).c_str());
    return 2;
}

int finishOutput(int code) {
    std::cout.flush();
    const bool failed = g_stdoutClosed || std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout;
    if (!failed) return code;
    std::fputs("sandcrest: cannot write to standard output; what it printed is incomplete\n", stderr);
    return code == 0 ? 1 : code;
}

}  // namespace cli
