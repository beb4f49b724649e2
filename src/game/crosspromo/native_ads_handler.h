#pragma once
// NativeAdsHandler: the promotion panel. Its activation runs every time its
// object becomes active, so each showing of the panel fills it again (and adds
// one more store action to PlayBtn). Cache files "Plumvex_NativeAds.json" and
// "NativeAds_<i>.png"; log prefix "NativeAds: "; never picks the game's own id.
#include <optional>
#include <string>
#include <string_view>

#include "game/crosspromo/cross_promo_handler.h"

class NativeAdsHandler : public CrossPromoHandler {
public:
    // Set when this run has started the descriptor download (for the whole class);
    // cleared again if that transfer is abandoned before its answer.
    static bool _updatesChecked;
    static constexpr std::string_view bundleIdentifier = kNativeAdsNames.bundleIdentifier;

    void OnEnable() override { activate(); }

    // The refresh step on a downloaded descriptor text.
    sc::Sequence updateNativeAds(std::string text) { return refreshWith(std::move(text)); }

    static std::optional<CrossPromoDescriptor> parseResponse(std::string json) {
        return crosspromo::parseDescriptor(json, kNativeAdsNames.logPrefix);
    }
    static std::optional<AppItem> parseItem(const sc::JsonNode& node) { return crosspromo::parseItem(node); }

protected:
    CrossPromoNames names() const override { return kNativeAdsNames; }
    bool& updatesChecked() override { return _updatesChecked; }
    sc::Sequence refresh(std::string text) override { return updateNativeAds(std::move(text)); }
};
