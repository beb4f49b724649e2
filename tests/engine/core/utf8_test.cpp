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

}  // namespace
