// sandcrest: play the game, run scenario scripts headless, or print saved keys.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/process_setup.h"
#include "cli/soak/soak.h"

#ifndef SANDCREST_CONTENT_DIR
#define SANDCREST_CONTENT_DIR "content"
#endif

int main(int argc, char** argv) {
    cli::prepareProcess();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string content = cli::findContentDir(argv[0], SANDCREST_CONTENT_DIR);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::cout << cli::mainHelp();
        return args.empty() ? 2 : 0;
    }
    std::string cmd = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (cmd == "sim") return cli::simMain(rest, content);
    if (cmd == "prefs") return cli::prefsMain(rest);
    if (cmd == "soak") return cli::soakMain(rest, content);
    if (cmd == "play") return cli::playMain(rest, content);
    std::cerr << "sandcrest: unknown command \"" << cmd << "\" (see sandcrest --help)\n";
    return 2;
}
