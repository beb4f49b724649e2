#pragma once
// The sandcrest sub-commands.
#include <string>
#include <vector>

namespace cli {

std::string mainHelp();
std::string simHelp();
// The content folder: $SANDCREST_CONTENT_DIR, else next to the binary, else the built-in path.
std::string findContentDir(const char* argv0, const char* builtIn);

int simMain(const std::vector<std::string>& args, const std::string& contentDir);
int prefsMain(const std::vector<std::string>& args);
int playMain(const std::vector<std::string>& args, const std::string& contentDir);

}  // namespace cli
