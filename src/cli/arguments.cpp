/*
 * Gives a command's parser the shared layout and turns what CLI11 throws into exit codes. A caller
 * runs setUpCommand, adds its options, then calls parseArguments; an empty result means the
 * command goes on.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <iostream>

namespace cli {

void setUpCommand(CLI::App& app, const std::string& footer) {
    app.get_formatter()->column_width(26);
    app.description(app.get_description() + "\n");  // a blank line before "Usage:"
    app.set_help_flag("-h,--help", "print this help and exit");
    if (!footer.empty()) app.footer(footer);
}

int badArguments(const CLI::App& app, const std::string& why) {
    std::string line = why;
    // A CLI11 message may span lines, but the complaint has to stay on one.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::cerr << app.get_name() << ": " << line << " (see " << app.get_name() << " --help)\n";
    return 2;
}

std::optional<int> parseArguments(CLI::App& app, const std::vector<std::string>& args) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes the words last first
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::cout << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion& v) {
        std::cout << v.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        // The three cases above derive from ParseError too, so this catch has to stay last.
        return badArguments(app, e.what());
    }
    return std::nullopt;
}

CLI::Validator wholeNumber() {
    return CLI::Validator(
        [](std::string& s) -> std::string {
            // Digits only: "-1", "+5" and "1.5" are all refused. An empty return means the word is
            // accepted.
            if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return "a whole number, not \"" + s + "\"";
            return "";
        },
        "");
}

}  // namespace cli
