// Text kept as valid UTF-8: well-formed characters stay, each ill-formed
// sequence becomes one U+FFFD.
#include "engine/core/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, EachIllFormedSequenceBecomesOneReplacementCharacter) {
    const std::string r(sc::kReplacementCharacter);
    struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"Nomad", "Nomad"},
        {"\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"},  // 2, 3 and 4 bytes
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},                                          // U+10FFFF, the last
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},                                                  // U+D7FF, below the surrogates
        {"Ann\xFF", "Ann" + r},                                                            // never a byte of UTF-8
        {"\x80" "a", r + "a"},                                                             // a stray continuation
        {"\xC3", r},                                                                       // cut off at the end
        {"\xE2\x82" "a", r + "a"},                                                         // cut off, one U+FFFD
        {"\xF0\x9F\x98", r},                                                               // cut off after three
        {"\xC0\xAF", r + r},                                                               // overlong '/'
        {"\xE0\x80\xAF", r + r + r},                                                       // overlong, 3 bytes
        {"\xF0\x80\x80\xAF", r + r + r + r},                                               // overlong, 4 bytes
        {"\xED\xA0\x80", r + r + r},                                                       // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},                                               // past U+10FFFF
        {"\xF5\x80", r + r},                                                               // lead past U+10FFFF
        {"a\xC3\xBC\xC3" "b\xBC", "a\xC3\xBC" + r + "b" + r},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::validUtf8(c.in), c.out) << testing::PrintToString(c.in);
}

// What a terminal would obey is shown instead, and nothing is lost: every byte
// taken out comes back as its escape.
TEST(Utf8, ControlsAndBrokenBytesAreEscapedForOneLine) {
    struct {
        std::string in, out;
        sc::LineEscapes escapes{};
    } cases[] = {
        {"plain text, \xC3\xBC and \\ stay", "plain text, \xC3\xBC and \\ stay"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {std::string("nul\0bell\x07" "del\x7f", 13), "nul\\x00bell\\x07del\\x7f"},
        {"csi \xC2\x9b" "2J, nel \xC2\x85", "csi \\xc2\\x9b2J, nel \\xc2\\x85"},  // C1 controls as UTF-8
        {"nbsp \xC2\xA0", "nbsp \xC2\xA0"},                                         // the first after them stays
        {"raw \x9b" "2J \xFF \xC3", "raw \\x9b2J \\xff \\xc3"},                  // never well-formed
        {"\xE2\x82" "a", "\\xe2\\x82a"},                                             // cut off
        {"a\\b c", "a\\\\b\\sc", {.backslash = true, .spaces = true}},
    };
    for (const auto& c : cases) EXPECT_EQ(sc::escapeControls(c.in, c.escapes), c.out) << testing::PrintToString(c.in);
}

}  // namespace
