#pragma once
// Names of the ad enumerations for the reflection layer, so fields and statics of
// these types can be set in scene files and scenario scripts by name ("Loaded")
// as well as by number. The names are listed in value order from 0.
#include "engine/scene/reflection.h"
#include "game/ads/ad_types.h"

namespace sc {

template <>
struct EnumNames<AdLoadingStatus> {
    static constexpr const char* names[] = {"NotLoaded", "Loading", "Loaded", "NoInventory"};
};

template <>
struct EnumNames<AdPosition> {
    static constexpr const char* names[] = {"Top",        "Bottom",      "TopLeft", "TopRight",
                                            "BottomLeft", "BottomRight", "Center"};
};

template <>
struct EnumNames<AdType> {
    static constexpr const char* names[] = {"NoAd", "Ad"};
};

}  // namespace sc
