/*
 * Looks up static fields by type and field name in the reflection registry and returns their
 * values as plain optionals. The int and bool readers share readStatic() and differ only in the
 * kind they accept. readTierFlags() runs the bool reader over a fixed table of names and sums up
 * each ad format.
 */
#include "cli/soak/game_statics.h"

#include <variant>

#include "engine/scene/reflection.h"

namespace cli::soak {

namespace {

std::optional<sc::Value> readStatic(std::string_view type, std::string_view field) {
    const sc::TypeInfo* t = sc::TypeRegistry::instance().find(type);
    if (!t) return std::nullopt;
    const sc::FieldInfo* f = sc::TypeRegistry::staticField(*t, field);
    // List fields are refused, since one value could not stand for them; a static field has no
    // owner, hence the null passed to get().
    if (!f || f->isList) return std::nullopt;
    return f->get(nullptr, 0);
}

}  // namespace

std::optional<int> readIntStatic(std::string_view type, std::string_view field) {
    auto v = readStatic(type, field);
    // get_if matches the exact kind: a bool or float field gives nullopt here and is not
    // converted.
    if (const int* i = v ? std::get_if<int>(&*v) : nullptr) return *i;
    return std::nullopt;
}

std::optional<bool> readBoolStatic(std::string_view type, std::string_view field) {
    auto v = readStatic(type, field);
    if (const bool* b = v ? std::get_if<bool>(&*v) : nullptr) return *b;
    return std::nullopt;
}

// These are lookup keys, so their uneven spelling and capitals must match the registered names;
// one that does not makes its whole format unreadable in readTierFlags().
const std::vector<TierFlagNames>& tierFlagNames() {
    static const std::vector<TierFlagNames> names = {
        {"interstitial", {"Interstitial_High", "Interstitial_Medium", "Interstitial_Low"}},
        {"video", {"Video_High_Ecpm", "Video_Medium_Ecpm", "Video_Low_Ecpm"}},
        {"small banner", {"SmallBanner_High_Ecpm", "SmallBanner_Medium_Ecpm", "SmallBanner_LowEcpm"}},
        {"small adaptive banner",
         {"smallAdaptiveBanner_High_Ecpm", "SmallAdaptiveBanner_Medium_Ecpm", "SmallAdaptiveBanner_Low_Ecpm"}},
        {"small smart banner",
         {"SmallSmartBanner_High_Ecpm", "SmallSmartBanner_Medium_Ecpm", "SmallSmartBanner_Low_Ecpm"}},
        {"medium banner", {"MediumBanner_High_Ecpm", "MediumBanner_Medium_Ecpm", "MediumBanner_Low_Ecpm"}},
        {"rewarded video", {"RewardVideo_High_ECPM", "RewardVideo_Medium_Ecpm", "RewardVideo_Low_Ecpm"}},
        {"rewarded interstitial",
         {"RewardInterstitial_High_ECPM", "RewardInterstitial_Medium_Ecpm", "RewardInterstitial_Low_Ecpm"}},
        {"app-open", {"appOpen_High", "appOpen_Medium", "appOpen_Low"}},
    };
    return names;
}

std::vector<TierFlagCount> readTierFlags() {
    std::vector<TierFlagCount> out;
    for (const TierFlagNames& n : tierFlagNames()) {
        // The count starts at 0 rather than empty, because the loop adds to it through the
        // optional.
        TierFlagCount c{n.format, 0, {}};
        for (const char* flag : n.flags) {
            auto b = readBoolStatic("AdmobAdsManager", flag);
            if (!b) {
                c.set.reset();
                c.flags = std::string(flag) + " is not registered";
                // Leaving the loop is required: the count is now empty and the next flag would
                // dereference it. The flags text then holds the reason instead of digits.
                break;
            }
            *c.set += *b ? 1 : 0;
            // Flags 0, 1, 0 give the text "0 1 0" and a count of 1.
            c.flags += c.flags.empty() ? "" : " ";
            c.flags += *b ? '1' : '0';
        }
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace cli::soak
