#pragma once
// The class-wide fields the soak checks, read through the reflection registry
// (so the soak needs nothing private of the game): the ad formats' load
// statuses and tier flags.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli::soak {

// An int or enum static field of a registered type; nullopt when the type or
// the field is not registered or holds another kind.
std::optional<int> readIntStatic(std::string_view type, std::string_view field);
std::optional<bool> readBoolStatic(std::string_view type, std::string_view field);

// `AdLoadingStatus` Loading.
inline constexpr int kStatusLoading = 1;

// One ad format's three tier flags of AdmobAdsManager, high to low.
struct TierFlagNames {
    const char* format;
    const char* flags[3];
};
const std::vector<TierFlagNames>& tierFlagNames();

// Every format's flags read now: for each format, how many of its flags are set
// (nullopt: a flag is not registered).
struct TierFlagCount {
    const char* format;
    std::optional<int> set;
    std::string flags;  // "H M L" as 0/1 for messages
};
std::vector<TierFlagCount> readTierFlags();

}  // namespace cli::soak
