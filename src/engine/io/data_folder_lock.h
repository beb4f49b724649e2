#pragma once
// One game at a time on a data folder. A run that writes the folder takes an
// exclusive lock on the file kDataFolderLockName in it and holds it until the
// process ends; a second run on the same folder finds it taken and is refused,
// so that neither loses the other's progress.
//
// What it promises:
// - The lock is the system's (flock) on a regular file: it goes with the
//   process however that ends, a kill included, and no child program started
//   later inherits it.
// - Taking a folder's lock again in the same process holds at once.
// - A lock file that cannot be made or used (a read-only folder, a symlink or
//   a pipe by that name) is Unavailable: the caller warns and runs unlocked.
#include <filesystem>
#include <string>

namespace sc {

inline constexpr const char* kDataFolderLockName = "sandcrest.lock";

struct DataFolderLock {
    enum class State { Held, InUse, Unavailable };
    State state = State::Unavailable;
    std::string why;  // for Unavailable: what is wrong with the lock file
};

// Takes the lock on `folder` (created when missing) for the rest of the process.
DataFolderLock lockDataFolder(const std::filesystem::path& folder);

// Whether another process holds `folder`'s lock now; takes nothing.
bool dataFolderInUse(const std::filesystem::path& folder);

}  // namespace sc
