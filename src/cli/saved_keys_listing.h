#pragma once
// `sandcrest prefs`: the saved keys printed for a person or a script, read
// without touching the store.
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace cli {

// `text` with backslash, control characters, bytes of broken UTF-8 (and spaces
// when `spaces`) written as escapes: \\ \n \r \t \s \xHH (sc::escapeControls).
// The result holds no line break and no escape sequence.
std::string escapeForLine(std::string_view text, bool spaces);

// Prints "KEY KIND VALUE" a line for every saved key in `file`, key and value
// escaped, the store opened read-only. What is wrong with the file goes to
// `err`, one escaped line each. Returns 0, or 1 when the file is damaged or has unreadable rows.
int listSavedKeys(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace cli
