#pragma once
// A field or handler argument value as the scene loader, the runner and the
// inspector see it. Object and component references are carried as the object's
// handle; the field knows which component type it wants from that object.
#include <string>
#include <variant>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace sc {

class Object;

using Value = std::variant<std::monostate, bool, int, float, std::string, Vec3, Color, Handle<Object>>;

// A path to an asset (texture, sound, material, sky) under content/.
struct AssetRef {
    std::string path;
    bool operator==(const AssetRef&) const = default;
    bool empty() const { return path.empty(); }
};

std::string describe(const Value& v);

}  // namespace sc
