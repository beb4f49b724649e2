#pragma once
// The promoted-apps list as the publisher's server sends it:
//
//   { "Version": 3,
//     "AppsList-Android": [ { "AppTitle": "...", "IconUrl": "https://...", "Id": "com.x.y" }, ... ] }
//
// Members not named here are ignored. Reading is strict: "Version" must be a
// JSON integer, the list an array, and every app's three members strings; any
// other shape rejects the whole document. An app's position in the list (from
// 0) is its icon number. Only the first kMaxPromotedApps apps are read; the rest
// of a longer list is left out with one warning.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sc {
class JsonNode;
}

class AppItem {
public:
    std::string AppTitle;  // kept, never shown
    std::string IconUrl;
    std::string Id;        // store package id
};

class CrossPromoDescriptor {
public:
    int Version = 0;
    int AppsCount = 0;  // number of entries in Items
    std::vector<AppItem> Items;
};

namespace crosspromo {

inline constexpr const char* KEY_VERSION = "Version";
inline constexpr const char* KEY_APPLIST = "AppsList";
inline constexpr const char* KEY_ANDROID = "-Android";
inline constexpr const char* KEY_IOS = "-iOS";  // another platform's list; not read here
inline constexpr std::size_t kMaxPromotedApps = 32;

// One app object; nullopt when a member is missing or not a string.
std::optional<AppItem> parseItem(const sc::JsonNode& node);

// The whole document. On any failure writes the error line
// `logPrefix + "Json parse error"` (and the reader's reason as a warning line)
// and returns nullopt.
std::optional<CrossPromoDescriptor> parseDescriptor(std::string_view json, std::string_view logPrefix);

}  // namespace crosspromo
