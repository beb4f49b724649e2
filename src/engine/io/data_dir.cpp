#include "engine/io/data_dir.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace sc {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> fromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return fs::path(value);
}

fs::path homeDir() {
    if (auto home = fromEnv("HOME")) return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when the user has no entry, so found is tested too. The strings in
    // entry point into buffer, so the path is copied out before buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return fs::path(found->pw_dir);
    }
    Log::warning("no home folder is known; keeping the data folder in the current folder");
    return fs::path(".");
}

}  // namespace

std::filesystem::path chooseDataDir(std::optional<std::filesystem::path> cliOption) {
    if (cliOption && !cliOption->empty()) return *cliOption;
    if (auto dir = fromEnv("SANDCREST_DATA_DIR")) return *dir;
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    if (auto xdg = fromEnv("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "sandcrest";
    return homeDir() / ".local" / "share" / "sandcrest";
}

std::string createDataDir(const std::filesystem::path& dir) {
    if (dir.empty()) return "an empty name";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::error_code statEc;
    const fs::file_status status = fs::status(dir, statEc);
    if (fs::is_directory(status)) {
        // A folder the saved keys, the lock and the log cannot be written in is no data folder either.
        if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
        return "";
    }
    if (fs::exists(status)) return "not a folder";
    return ec ? ec.message() : "it cannot be created";
}

std::filesystem::path resolveDataDir(std::optional<std::filesystem::path> cliOption) {
    fs::path dir = chooseDataDir(std::move(cliOption));
    if (const std::string why = createDataDir(dir); !why.empty()) Log::error("cannot create the data folder " + dir.string() + ": " + why);
    return dir;
}

std::filesystem::path makeTempDataDir() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = fs::current_path(ec);
    // mkdtemp replaces the six X characters in place, so pattern has to be writable and holds the
    // real name afterwards.
    std::string pattern = (base / "sandcrest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        Log::error("cannot create a temporary data folder in " + base.string());
        return base / "sandcrest-unavailable";
    }
    return fs::path(pattern);
}

}  // namespace sc
