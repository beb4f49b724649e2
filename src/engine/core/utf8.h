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

}  // namespace sc
