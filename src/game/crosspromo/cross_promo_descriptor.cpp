/*
 * Turns the JSON text of the promoted-apps list into a descriptor, all or nothing. parseDescriptor
 * checks the outer members and passes each entry to parseItem; one bad entry discards the result.
 * Each failure, whatever its cause, ends at the same two log lines.
 */
#include "game/crosspromo/cross_promo_descriptor.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "platform/json_reader.h"

namespace crosspromo {

std::optional<AppItem> parseItem(const sc::JsonNode& node) {
    auto title = node.getString("AppTitle");
    auto icon = node.getString("IconUrl");
    auto id = node.getString("Id");
    if (!title || !icon || !id) return std::nullopt;
    return AppItem{std::move(*title), std::move(*icon), std::move(*id)};
}

std::optional<CrossPromoDescriptor> parseDescriptor(std::string_view json, std::string_view logPrefix) {
    static const std::string kListName = std::string(KEY_APPLIST) + KEY_ANDROID;
    sc::JsonReader reader;
    std::optional<CrossPromoDescriptor> result;
    if (auto root = reader.parse(json)) {
        auto version = root->getInt(KEY_VERSION);
        auto list = root->getArray(kListName);
        if (version && list) {
            // A list of 40 gives 32. Entries past the limit are not looked at, so a malformed 33rd
            // does not reject the document.
            const std::size_t used = std::min(list->size(), kMaxPromotedApps);
            CrossPromoDescriptor d;
            d.Version = *version;
            d.AppsCount = static_cast<int>(used);
            d.Items.reserve(used);
            for (std::size_t i = 0; i < used; ++i) {
                auto node = list->at(i);
                auto item = node ? parseItem(*node) : std::nullopt;
                if (!item) break;
                d.Items.push_back(std::move(*item));
            }
            // The break above leaves Items shorter than used, and this test then rejects the list.
            // An empty list passes with 0 of 0.
            if (d.Items.size() == used) result = std::move(d);
            if (result && used < list->size()) {
                sc::Log::warning(std::string(logPrefix) + "the descriptor lists " + std::to_string(list->size()) +
                                 " apps; only the first " + std::to_string(used) + " are used");
            }
        }
    }
    // The reader is declared outside the parsing block so that its error text can still be read
    // here.
    if (!result) {
        sc::Log::error(std::string(logPrefix) + "Json parse error");
        sc::Log::warning(std::string(logPrefix) + "the descriptor was refused: " + reader.error());
    }
    return result;
}

}  // namespace crosspromo
