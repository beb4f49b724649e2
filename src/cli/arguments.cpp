#include "cli/arguments.h"

#include "cli/saved_keys_listing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <iostream>

namespace cli {

void setUpCommand(CLI::App& app, const std::string& footer) {
    app.get_formatter()->column_width(26);
    app.description(app.get_description() + "\n");  // a blank line before "Usage:"
    app.set_help_flag("-h,--help", "print this help and exit");
    if (!footer.empty()) app.footer(footer);
}

int badArguments(const CLI::App& app, const std::string& why) {
    // The reason quotes what was typed: a control character in it is shown, not obeyed.
    std::cerr << app.get_name() << ": " << escapeForLine(why, false) << " (see " << app.get_name() << " --help)\n";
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

namespace {

std::string shown(double v) {
    std::ostringstream os;
    os << std::setprecision(10) << v;
    return os.str();
}

// The whole text as one number of type T, or nothing (a sign, a space, a
// fraction or a number past T's range).
template <class T>
std::optional<T> wholeText(const std::string& s) {
    T v{};
    const char* end = s.data() + s.size();
    auto [stop, ec] = std::from_chars(s.data(), end, v);
    if (s.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return v;
}

}  // namespace

CLI::Validator wholeNumber() {
    return CLI::Validator(
        [](std::string& s) -> std::string {
            if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return "a whole number, not \"" + s + "\"";
            if (!wholeText<std::uint64_t>(s))
                return "a whole number up to " + std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not \"" + s + "\"";
            return "";
        },
        "");
}

CLI::Validator integerFrom(long long lo, long long hi) {
    return CLI::Validator(
        [lo, hi](std::string& s) -> std::string {
            auto v = wholeText<long long>(s);
            if (!v || *v < lo || *v > hi)
                return "an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not \"" + s + "\"";
            return "";
        },
        "");
}

CLI::Validator numberFrom(double lo, double hi) {
    return CLI::Validator(
        [lo, hi](std::string& s) -> std::string {
            auto v = wholeText<double>(s);
            if (!v || !std::isfinite(*v) || *v < lo || *v > hi)
                return "a number from " + shown(lo) + " to " + shown(hi) + ", not \"" + s + "\"";
            return "";
        },
        "");
}

}  // namespace cli
