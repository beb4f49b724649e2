#pragma once
// A material: named texture properties shared by the shapes it paints. Changing a texture property repaints every shape in `renderers` at
// once (the front-end draws a Shape with its `texture`), so several objects
// that share a material change together, like a vehicle's paint.
//
// "_MainTex" is the main texture (the field `mainTexture`); any other property
// name is kept as well and can be read back, but only the main texture is drawn.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace sc {

class Material : public Component {
public:
    static constexpr const char* kMainTex = "_MainTex";

    AssetRef mainTexture;  // "_MainTex"
    std::vector<Handle<Shape>> renderers;

    void setTexture(std::string_view property, const AssetRef& texture);
    // The texture of a property; empty when it was never set.
    AssetRef getTexture(std::string_view property) const;
    // Writes the main texture into the renderers (also done on Awake).
    void apply();

    void Awake() override { apply(); }

private:
    std::map<std::string, AssetRef, std::less<>> others_;
};

void registerMaterialTypes(TypeRegistry& r);

}  // namespace sc
