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

void appendHex(std::string& out, unsigned char c) {
    static const char* hex = "0123456789abcdef";
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
}

// One byte below 0x80: as it is, or its escape.
void appendAscii(std::string& out, char ch, LineEscapes escapes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' && escapes.backslash) out += "\\\\";
    else if (c == ' ' && escapes.spaces) out += "\\s";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7f) appendHex(out, c);
    else out += ch;
}

}  // namespace

std::string escapeControls(std::string_view text, LineEscapes escapes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        bool whole = false;
        const std::size_t n = measure(text, at, whole);
        const auto first = static_cast<unsigned char>(text[at]);
        const bool c1 = whole && first == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;  // U+0080..U+009F
        if (n == 1 && first < 0x80) appendAscii(out, text[at], escapes);
        else if (whole && !c1) out.append(text.substr(at, n));
        else for (std::size_t i = 0; i < n; ++i) appendHex(out, static_cast<unsigned char>(text[at + i]));
        at += n;
    }
    return out;
}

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
