/*
 * Keeps a material's textures by property name and copies the main one into its shapes through
 * apply().
 */
#include "engine/render/material.h"

namespace sc {

void Material::setTexture(std::string_view property, const AssetRef& texture) {
    if (property == kMainTex) {
        mainTexture = texture;
        apply();
        return;
    }
    auto it = others_.find(property);
    // The map's std::less<> lets find() take the string_view as it is, so a std::string key is
    // built only for a new property.
    if (it == others_.end()) others_.emplace(std::string(property), texture);
    else it->second = texture;
}

AssetRef Material::getTexture(std::string_view property) const {
    if (property == kMainTex) return mainTexture;
    auto it = others_.find(property);
    return it == others_.end() ? AssetRef{} : it->second;
}

void Material::apply() {
    for (auto& h : renderers) {
        // A handle that yields null is skipped.
        if (Shape* s = h.get()) s->texture = mainTexture;
    }
}

void registerMaterialTypes(TypeRegistry& r) {
    r.add<Material>("Material")
        .field("mainTexture", &Material::mainTexture)
        .field("renderers", &Material::renderers);
}

}  // namespace sc
