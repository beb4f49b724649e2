// Fuzzes the cross-promotion descriptor read (parseResponse of both handlers)
// with arbitrary text. It must never crash; a refusal writes exactly the one
// error line of its handler; what it accepts must be self-consistent, must
// survive being written out as JSON and read again unchanged, and every
// package id in it must make a store address that stays one query value.
// simdjson is not instrumented, so the refusal's reason (the warning line the
// read writes) is reported through libFuzzer's extra counters, as in
// fuzz_json_reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/open_url.h"
#include "game/crosspromo/native_ads_handler.h"
#include "game/crosspromo/self_cross_promotion_handler.h"

namespace {

void require(bool cond) {
    if (!cond) __builtin_trap();
}

__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t g_refusals[256];

void reportRefusal(const std::string& reason) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : reason) h = (h ^ c) * 16777619u;
    g_refusals[h % 256] = 1;
}

constexpr std::string_view kStore = "https://play.google.com/store/apps/details?id=";

std::string jsonString(const std::string& s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string write(const CrossPromoDescriptor& d) {
    std::string out = "{\"Version\":" + std::to_string(d.Version) + ",\"AppsList-Android\":[";
    for (std::size_t i = 0; i < d.Items.size(); ++i) {
        const AppItem& a = d.Items[i];
        if (i) out += ',';
        out += "{\"AppTitle\":" + jsonString(a.AppTitle) + ",\"IconUrl\":" + jsonString(a.IconUrl) +
               ",\"Id\":" + jsonString(a.Id) + "}";
    }
    return out + "]}";
}

bool same(const CrossPromoDescriptor& a, const CrossPromoDescriptor& b) {
    if (a.Version != b.Version || a.AppsCount != b.AppsCount || a.Items.size() != b.Items.size()) return false;
    for (std::size_t i = 0; i < a.Items.size(); ++i) {
        const AppItem& x = a.Items[i];
        const AppItem& y = b.Items[i];
        if (x.AppTitle != y.AppTitle || x.IconUrl != y.IconUrl || x.Id != y.Id) return false;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower-case hex is never written
}

// The store address of `id` opens, has one query value, and decodes back to `id`.
void checkStoreAddress(const std::string& id) {
    const std::string url = std::string(kStore) + sc::percentEncode(id);
    require(sc::isOpenableUrl(url));
    const std::string_view value = std::string_view(url).substr(kStore.size());
    std::string decoded;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        require(c != '&' && c != '#' && c != '?' && c != '=' && c != '/');
        if (c != '%') {
            decoded += c;
            continue;
        }
        require(i + 2 < value.size());
        const int hi = hexValue(value[i + 1]);
        const int lo = hexValue(value[i + 2]);
        require(hi >= 0 && lo >= 0);
        decoded += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    require(decoded == id);
}

// Exactly one line since the log was cleared, the handler's refusal.
void requireOnlyLine(std::string_view prefix, bool refused) {
    const auto lines = sc::Log::since(0);
    std::size_t errors = 0;
    for (const auto& l : lines) {
        if (l.level != sc::LogLevel::Error) continue;
        ++errors;
        require(l.text == std::string(prefix) + "Json parse error");
    }
    if (refused) {
        for (const auto& l : lines)
            if (l.level == sc::LogLevel::Warning) reportRefusal(l.text.substr(prefix.size()));
    }
    require(errors == (refused ? 1u : 0u));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    sc::Log::clear();
    const auto panel = NativeAdsHandler::parseResponse(text);
    requireOnlyLine("NativeAds: ", !panel);

    sc::Log::clear();
    const auto window = SelfCrossPromotionHandler::parseResponse(text);
    requireOnlyLine("SelfCrossPromo: ", !window);
    sc::Log::clear();

    require(panel.has_value() == window.has_value());
    if (!panel) return 0;
    require(same(*panel, *window));
    require(panel->AppsCount >= 0 && static_cast<std::size_t>(panel->AppsCount) == panel->Items.size());

    const auto again = NativeAdsHandler::parseResponse(write(*panel));
    require(again.has_value() && same(*panel, *again));
    sc::Log::clear();

    for (const AppItem& app : panel->Items) checkStoreAddress(app.Id);
    return 0;
}
