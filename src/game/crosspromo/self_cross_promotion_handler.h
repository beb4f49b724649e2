#pragma once
// SelfCrossPromotionHandler: the promotion window. Its activation runs once,
// when its scene starts; both PlayBtn and OkBtn get the store action. Cache
// files "Plumvex_SelfCrossPromo.json" and "SelfCrossPromo_<i>.png"; log prefix
// "SelfCrossPromo: ". Its files and its download flag are its own: the panel
// and the window never share a cache or a download.
#include <optional>
#include <string>
#include <string_view>

#include "game/crosspromo/cross_promo_handler.h"

class SelfCrossPromotionHandler : public CrossPromoHandler {
public:
    sc::Handle<sc::Button> OkBtn;

    static bool _updatesChecked;
    static constexpr std::string_view bundleIdentifier = kSelfCrossPromoNames.bundleIdentifier;

    void Start() override { activate(); }

    // The refresh step on a downloaded descriptor text.
    sc::Sequence updateMoreAppsPage(std::string text) { return refreshWith(std::move(text)); }

    static std::optional<CrossPromoDescriptor> parseResponse(std::string json) {
        return crosspromo::parseDescriptor(json, kSelfCrossPromoNames.logPrefix);
    }
    static std::optional<AppItem> parseItem(const sc::JsonNode& node) { return crosspromo::parseItem(node); }

protected:
    CrossPromoNames names() const override { return kSelfCrossPromoNames; }
    bool& updatesChecked() override { return _updatesChecked; }
    sc::Sequence refresh(std::string text) override { return updateMoreAppsPage(std::move(text)); }
    void addStoreAction(const std::function<void()>& action) override {
        addAction(PlayBtn.get(), action);
        addAction(OkBtn.get(), action);
    }
};
