// sandcrest: play the game, run scenario scripts headless, or print saved keys.
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/process_setup.h"
#include "cli/adlab/adlab.h"
#include "cli/soak/soak.h"

#ifndef SANDCREST_CONTENT_DIR
// A fallback for a build that does not define the path; being relative, it depends on the working
// directory.
#define SANDCREST_CONTENT_DIR "content"
#endif
#ifndef SANDCREST_VERSION
#define SANDCREST_VERSION "0"
#endif

namespace {

using Body = std::function<int(const std::vector<std::string>&)>;

// One row of the command table. `body` takes the words after the command's name and returns the
// exit code.
struct Command {
    const char* name;
    const char* summary;
    Body body;
};

int run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string content = cli::findContentDir(argv[0], SANDCREST_CONTENT_DIR);
    const Command commands[] = {
        {"play", "the game in a window; without a display, a short demo headless",
         [&](const auto& a) { return cli::playMain(a, content); }},
        {"sim", "the game headless, driven by scenario scripts", [&](const auto& a) { return cli::simMain(a, content); }},
        {"prefs", "every saved key with its kind and value", [](const auto& a) { return cli::prefsMain(a); }},
        {"soak", "random headless sessions, invariants checked every frame; or --kills",
         [&](const auto& a) { return cli::soakMain(a, content); }},
        {"adlab", "what the ads earn and what they cost the player, over simulated sessions",
         [&](const auto& a) { return cli::adlabMain(a, content); }},
    };

    CLI::App app{"sandcrest - an off-road driving game", "sandcrest"};
    cli::setUpCommand(app, "Every command answers --help (or: sandcrest help COMMAND).\n\n" + cli::dataFolderNote());
    app.set_version_flag("--version", std::string("sandcrest ") + SANDCREST_VERSION, "print the version and exit");
    app.require_subcommand(0, 1);
    std::vector<std::pair<CLI::App*, const Body*>> subcommands;
    for (const Command& c : commands) {
        // Each command parses its own words (and answers its own --help).
        CLI::App* sub = app.add_subcommand(c.name, c.summary)->prefix_command();
        sub->set_help_flag();
        subcommands.emplace_back(sub, &c.body);
    }
    CLI::App* help = app.add_subcommand("help", "this text, or a command's: sandcrest help COMMAND")->prefix_command();
    help->set_help_flag();

    const std::string mainHelp = app.help();  // once a command is parsed, help() would give that one's
    if (args.empty()) {
        std::cout << mainHelp;
        return 2;
    }
    if (args[0].empty() || args[0][0] != '-') {
        bool known = args[0] == "help";
        for (const Command& c : commands) known = known || args[0] == c.name;
        if (!known) return cli::badArguments(app, "unknown command \"" + args[0] + "\"");
    }
    if (auto code = cli::parseArguments(app, args)) return *code;
    for (auto& [sub, body] : subcommands)
        if (sub->parsed()) return (*body)(sub->remaining());
    if (help->parsed() && !help->remaining().empty()) {
        const std::string name = help->remaining().front();
        for (auto& [sub, body] : subcommands)
            if (sub->get_name() == name) return (*body)({"--help"});
        return cli::badArguments(app, "no command is named \"" + name + "\"");
    }
    std::cout << mainHelp;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    cli::prepareProcess();
    return cli::finishOutput(run(argc, argv));
}
