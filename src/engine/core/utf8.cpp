#include "engine/core/utf8.h"

#include <cstddef>

namespace sc {
namespace {

struct Lead {
    std::size_t length;       // bytes of the whole character; 0: never a first byte
    unsigned char low, high;  // the range of the second byte
};

Lead leadOf(unsigned char c) {
    if (c < 0x80) return {1, 0, 0};
    if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
    if (c == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
    if (c == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
    if (c == 0xF0) return {4, 0x90, 0xBF};
    if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
    if (c == 0xF4) return {4, 0x80, 0x8F};  // nothing past U+10FFFF
    return {0, 0, 0};
}

// How many bytes from `at` form a well-formed character (`whole` true), or the
// longest start of one that breaks off (at least 1, `whole` false).
std::size_t measure(std::string_view text, std::size_t at, bool& whole) {
    const Lead lead = leadOf(static_cast<unsigned char>(text[at]));
    whole = false;
    if (lead.length == 0) return 1;
    std::size_t n = 1;
    for (; n < lead.length && at + n < text.size(); ++n) {
        const auto c = static_cast<unsigned char>(text[at + n]);
        const unsigned char low = n == 1 ? lead.low : 0x80, high = n == 1 ? lead.high : 0xBF;
        if (c < low || c > high) return n;
    }
    whole = n == lead.length;
    return n;
}

}  // namespace

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        bool whole = false;
        const std::size_t n = measure(text, at, whole);
        if (whole) out.append(text.substr(at, n));
        else out.append(kReplacementCharacter);
        at += n;
    }
    return out;
}

}  // namespace sc
