#pragma once
// The command line of every sub-command goes through CLI11. These keep what a
// run answers the same everywhere: --help/-h prints the command's help and exits
// 0; a mistake prints one line, "sandcrest CMD: what (see sandcrest CMD --help)",
// on stderr and exits 2.
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

// A parser for `sandcrest NAME` (NAME empty for the program itself) with the
// shared help layout.
void setUpCommand(CLI::App& app, const std::string& footer = "");

// Parses `args` (the words after the command's name) into `app`. Returns an
// exit code when the run ends here (help, version, a mistake).
std::optional<int> parseArguments(CLI::App& app, const std::vector<std::string>& args);

// The one-line complaint of a command that its parser could not express
// (a missing script, an option that needs another); returns 2.
int badArguments(const CLI::App& app, const std::string& why);

// A check for a whole number option that must not be negative (CLI11 would
// wrap "-1" around into an unsigned option).
CLI::Validator wholeNumber();

}  // namespace cli
