#pragma once
// Scenario scripts: one command a line, `#` starts a comment, words split on
// spaces, double-quoted strings with \" and \\ escapes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Token {
    std::string text;
    bool quoted = false;
    bool operator==(const Token&) const = default;
};

struct ScriptLine {
    int number = 0;  // 1-based line in the file
    std::vector<Token> words;
};

struct Script {
    std::string name;    // as given on the command line
    std::string folder;  // for @FILE arguments
    std::vector<ScriptLine> lines;
};

// Splits one line into words. Returns an error text for an unterminated string
// or a bad escape.
std::optional<std::string> tokenize(const std::string& line, std::vector<Token>& out);

// The script's numbers, one plain grammar (no hex, no "inf" or "nan", no leading
// "+" or space): an integer is an optional minus and digits; a decimal is an
// integer with an optional fraction (".5" after at least one digit) and an
// optional exponent ("e-3", "E+2"). Whether it is finite is the caller's check.
bool isPlainInteger(std::string_view text);
bool isPlainDecimal(std::string_view text);

// Reads and tokenizes a whole script; on error fills `error` with "SCRIPT:LINE: why".
std::optional<Script> readScript(const std::string& path, std::string& error);
std::optional<Script> parseScript(const std::string& name, const std::string& text, std::string& error);

}  // namespace cli
