#include "cli/sim/script.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/bounded_file.h"

namespace cli {

// An empty result means success; otherwise the text says what is wrong and `out` keeps the words
// read before it.
std::optional<std::string> tokenize(const std::string& line, std::vector<Token>& out) {
    out.clear();
    std::size_t i = 0, n = line.size();
    while (i < n) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // `WAIT 1 # note` drops the note, while `CHECK #Door` keeps #Door as a word. As the first
        // word, #Door starts a comment.
        if (c == '#') {
            // A comment starts at a word boundary; "#Name" targets are words, not comments,
            // when they follow other words and touch a letter.
            if (out.empty() || i + 1 >= n || line[i + 1] == ' ' || line[i + 1] == '#') break;
        }
        if (c == '"') {
            // The token is pushed even when its text is empty, so "" still counts as an argument.
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < n) {
                char d = line[i];
                // Tested before the closing quote, so \" adds a quote instead of ending the
                // string.
                if (d == '\\') {
                    if (i + 1 >= n) return "a backslash ends the line";
                    char e = line[i + 1];
                    if (e == '"' || e == '\\') t.text += e;
                    else if (e == 'n') t.text += '\n';
                    else return std::string("unknown escape \\") + e + " (only \\\" \\\\ and \\n)";
                    i += 2;
                    continue;
                }
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                t.text += d;
                ++i;
            }
            if (!closed) return "unterminated string";
            out.push_back(std::move(t));
            continue;
        }
        Token t;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] == '"') return "a quote inside a word";
            t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return std::nullopt;
}

std::optional<Script> parseScript(const std::string& name, const std::string& text, std::string& error) {
    Script s;
    s.name = name;
    s.folder = std::filesystem::path(name).parent_path().string();
    // getline removes only the \n; a \r left from a CRLF file is skipped by tokenize as a space.
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        ScriptLine sl;
        sl.number = number;
        if (auto err = tokenize(line, sl.words)) {
            error = name + ":" + std::to_string(number) + ": " + *err;
            return std::nullopt;
        }
        if (!sl.words.empty()) s.lines.push_back(std::move(sl));
    }
    return s;
}

std::optional<Script> readScript(const std::string& path, std::string& error) {
    std::string why;
    auto text = sc::readBoundedFile(path, sc::kMaxScriptBytes, why);
    if (!text) {
        error = path + ": cannot read the script: " + why;
        return std::nullopt;
    }
    return parseScript(path, *text, error);
}

namespace {

// The digits from `i` on; true when there is at least one.
bool skipDigits(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > start;
}

}  // namespace

bool isPlainInteger(std::string_view text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    return skipDigits(text, i) && i == text.size();
}

bool isPlainDecimal(std::string_view text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (!skipDigits(text, i)) return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!skipDigits(text, i)) return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!skipDigits(text, i)) return false;
    }
    return i == text.size();
}

}  // namespace cli
