#pragma once
// Text that must be UTF-8 (what a player types, what is saved): validUtf8()
// keeps every well-formed character and replaces each ill-formed sequence (a
// stray continuation byte, a cut-off character, an overlong form, a surrogate,
// a value past U+10FFFF) with one U+FFFD, the way a browser decodes it.
#include <string>
#include <string_view>

namespace sc {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

std::string validUtf8(std::string_view text);

// Text made safe for one line of a terminal or a log, losslessly: newline,
// carriage return and tab become \n \r \t; every other control character (C0,
// DEL, and C1 written as UTF-8) and every byte that is not part of a
// well-formed character become \xHH, one a byte. With `backslash` a backslash
// becomes \\, with `spaces` a space \s. Nothing else changes, so the line
// never breaks in two and never carries a terminal's escape sequence.
struct LineEscapes {
    bool backslash = false;
    bool spaces = false;
};
std::string escapeControls(std::string_view text, LineEscapes escapes = {});

}  // namespace sc
