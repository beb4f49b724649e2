#pragma once
// The command line of every sub-command goes through CLI11. These keep what a
// run answers the same everywhere: --help/-h prints the command's help and exits
// 0; a mistake prints one line, "sandcrest CMD: what (see sandcrest CMD --help)",
// on stderr and exits 2.
#include <cstdint>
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

// The checks of number options. Every number option of every command goes
// through one of them, so that what CLI11 converts afterwards always fits:
// wholeNumber: digits only, at most 2^64 - 1 (CLI11 would wrap "-1" around into
// an unsigned option and hold a larger number at 2^64 - 1);
CLI::Validator wholeNumber();
// integerFrom: an integer from lo to hi, both included;
CLI::Validator integerFrom(long long lo, long long hi);
// numberFrom: a finite number from lo to hi ("nan" and "inf" are no numbers).
CLI::Validator numberFrom(double lo, double hi);

}  // namespace cli
