/*
 * Scripts random answers into the shared HttpClient for promotion descriptors and their icons. A
 * descriptor address is remembered and answered when first noticed; flake() then redraws the
 * answers of the remembered addresses and of a fixed set of icon addresses. Choices and contents
 * are drawn from the caller's generator, so the order of the draws is part of what a seed
 * reproduces. Each answer is also tallied by kind.
 */
#include "cli/soak/flaky_promo_server.h"

#include <vector>

#include "engine/io/http.h"
#include "engine/io/image.h"

namespace cli::soak {

namespace {

constexpr int kIcons = 6;

std::string iconUrl(int i) { return "https://sandcrest.example/promo/soak/icon" + std::to_string(i) + ".png"; }

const char* const kIds[] = {
    "com.velmarot.sandcrest",  // the game itself: the handlers skip it
    "com.plumvex.dunerun",
    "com.plumvex.rallyhill",
    "com.tallowmere.quenbrook",
    "com.example.a&b=c?d#e/f g",  // must stay one query value of the store address
    "com.example.\xc3\xa9t\xc3\xa9",
};

// Escapes only quotes and backslashes, so a"b becomes "a\"b". Control characters would pass
// through raw, so inputs must not contain them; bytes above ASCII are copied as they are.
std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// The tallies in answers_ are kept, so they add up over sessions.
void FlakyPromoServer::reset() { descriptors_.clear(); }

void FlakyPromoServer::noticeDescriptorUrl(const std::string& url) {
    // insert() reports false for a known address, so repeated notices neither redraw its answer
    // nor use up random numbers.
    if (url.empty() || !descriptors_.insert(url).second) return;
    answerDescriptor(url);
}

void FlakyPromoServer::flake() {
    for (const std::string& url : descriptors_) answerDescriptor(url);
    for (int i = 0; i < kIcons; ++i) answerIcon(iconUrl(i));
}

std::string FlakyPromoServer::descriptor() {
    // 0 to 4 apps. Icons and ids are drawn independently for each, so the same one can appear
    // twice in a list.
    const int apps = pick(5);
    std::string s = "{\"Version\":" + std::to_string(1 + pick(3)) + ",\"AppsList-Android\":[";
    for (int i = 0; i < apps; ++i) {
        if (i) s += ',';
        s += "{\"AppTitle\":" + jsonString("App " + std::to_string(i)) + ",\"IconUrl\":" + jsonString(iconUrl(pick(kIcons))) +
             ",\"Id\":" + jsonString(kIds[pick(static_cast<int>(std::size(kIds)))]) + "}";
    }
    return s + "],\"AppsList-iOS\":[]}";
}

void FlakyPromoServer::answerDescriptor(const std::string& url) {
    sc::HttpClient& http = sc::HttpClient::instance();
    // Of eight equally likely draws three give a good descriptor, and each other kind gets one.
    switch (pick(8)) {
        case 0:
        case 1:
        case 2:
            count("descriptor good");
            http.serve(url, descriptor());
            break;
        case 3: {
            count("descriptor truncated");
            std::string d = descriptor();
            // The kept length is 0 to size - 1, so at least the closing brace is lost and the body
            // may be empty.
            http.serve(url, d.substr(0, static_cast<std::size_t>(pick(static_cast<int>(d.size())))));
            break;
        }
        case 4:
            count("descriptor wrong types");
            // Well-formed JSON, so it gets past a parser and tests how the fields are read.
            http.serve(url, "{\"Version\":\"2\",\"AppsList-Android\":[{\"AppTitle\":7,\"IconUrl\":null,\"Id\":[]}]}");
            break;
        case 5:
            count("descriptor not json");
            http.serve(url, "<html>502 Bad Gateway</html>");
            break;
        case 6:
            count("descriptor empty list");
            http.serve(url, "{\"Version\":1,\"AppsList-Android\":[]}");
            break;
        default:
            count("descriptor network error");
            http.fail(url, "Could not resolve host");
    }
}

void FlakyPromoServer::answerIcon(const std::string& url) {
    sc::HttpClient& http = sc::HttpClient::instance();
    sc::Bitmap b;
    b.w = 1 + pick(16);
    b.h = 1 + pick(16);
    // Four bytes per pixel: a 3 by 2 icon takes 24.
    b.rgba.resize(static_cast<std::size_t>(b.w * b.h * 4));
    for (auto& byte : b.rgba) byte = static_cast<std::uint8_t>(pick(256));
    auto png = sc::encodePng(b);
    std::string bytes = png ? std::string(png->begin(), png->end()) : std::string();
    switch (pick(5)) {
        case 0:
        case 1:
            count("icon good");
            http.serve(url, bytes);
            break;
        case 2:
            count("icon damaged");
            // XOR with a non-zero mask changes the chosen byte for certain, so the file is damaged
            // even when the cut below removes nothing.
            if (!bytes.empty()) bytes[static_cast<std::size_t>(pick(static_cast<int>(bytes.size())))] ^= 0x5a;
            http.serve(url, bytes.substr(0, bytes.size() - static_cast<std::size_t>(pick(8))));
            break;
        case 3:
            count("icon not png");
            http.serve(url, "not an image");
            break;
        default:
            count("icon network error");
            http.fail(url, "Connection timed out");
    }
}

}  // namespace cli::soak
