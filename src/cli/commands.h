#pragma once
// The sandcrest sub-commands.
#include <string>
#include <vector>

namespace cli {

// Where the data folder is, for the help texts.
std::string dataFolderNote();
// The content folder: $SANDCREST_CONTENT_DIR, else the one that belongs to the
// binary (share/sandcrest beside the bin/ or games/ it is installed in, or
// content/ near a build), else the built-in path.
std::string findContentDir(const char* argv0, const char* builtIn);

int simMain(const std::vector<std::string>& args, const std::string& contentDir);
int prefsMain(const std::vector<std::string>& args);
int playMain(const std::vector<std::string>& args, const std::string& contentDir);

}  // namespace cli
