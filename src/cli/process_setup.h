#pragma once
// What every sandcrest process sets up before anything else runs, the data
// folder it claims, and the check of its output before it exits.
#include <filesystem>
#include <optional>

namespace cli {

// A file-size limit (ulimit -f) must not end the process unseen: SIGXFSZ is
// ignored, so a write past the limit fails with EFBIG and is handled as any
// failed write (a saved key stays unsaved, a cache file is not written).
// Standard output is line-buffered, so every log line is out as soon as it is
// written and none is lost when the process ends abruptly. Saved keys the quit
// of a store could not write are said on standard error, whatever the command.
// A standard stream started closed (`>&-`) is opened on /dev/null first, so no
// file the game opens (the lock, the log, a cache) takes its number and
// receives what is printed; a closed standard output counts as a failed write.
void prepareProcess();

// Takes the data folder's lock for the rest of the run. A folder another
// sandcrest holds is refused with one line on standard error, and the exit code
// `inUseCode` is returned; a lock that cannot be taken is one warning there.
std::optional<int> claimDataFolder(const char* command, const std::filesystem::path& folder, int inUseCode);

// A data folder the tester named must be one this run can write in: it is
// created when missing, and one that cannot be (or is no folder, or is read-only)
// is one line on standard error naming it and why, and exit code 2.
std::optional<int> requireDataFolder(const char* command, const std::filesystem::path& folder);

// The exit code once standard output is flushed: a write to it that failed
// (a full disk, a closed pipe) is one line on standard error and a non-zero code.
int finishOutput(int code);

}  // namespace cli
