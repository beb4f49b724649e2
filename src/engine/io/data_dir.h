#pragma once
// The data folder: where the saved keys, the cross-promotion caches and the
// analytics queue live. One folder a run, chosen once at start-up.
#include <filesystem>
#include <optional>
#include <string>

namespace sc {

// The data folder: the command-line option when given, else $SANDCREST_DATA_DIR,
// else $XDG_DATA_HOME/sandcrest, else ~/.local/share/sandcrest (empty variables
// count as unset). Creates the folder; a folder that cannot be created is logged
// and returned anyway (the stores in it then fall back to memory).
std::filesystem::path resolveDataDir(std::optional<std::filesystem::path> cliOption);
// Creates `dir` (and its parents) when missing; "" when it is then a folder this
// process can write in, else why not ("not a folder", "Permission denied"...).
std::string createDataDir(const std::filesystem::path& dir);
// The same folder, without creating it (for reading only).
std::filesystem::path chooseDataDir(std::optional<std::filesystem::path> cliOption);

// A new, empty folder under the system's temporary folder, for runs that must
// not touch the player's data (`sim`). The caller may remove it when done.
std::filesystem::path makeTempDataDir();

}  // namespace sc
