/*
 * Reads heights out of a terrain's grid and registers the fields of the render components by name.
 * heightAt() turns a world position into grid coordinates and blends four corners taken from
 * sample().
 */
#include "engine/render/render.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"

namespace sc {

// Indices outside the grid clamp to its edge, and a sample missing from a short heights array
// counts as 0.
float Terrain::sample(int column, int row) const {
    column = std::clamp(column, 0, std::max(0, columns - 1));
    row = std::clamp(row, 0, std::max(0, rows - 1));
    std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
    return i < heights.size() ? heights[i] : 0.0f;
}

float Terrain::heightAt(float worldX, float worldZ) const {
    Vec3 origin = gameObject().position();
    // Fewer than two samples on an axis leave no cell to blend, and a zero size would divide by
    // zero below.
    if (columns < 2 || rows < 2 || size.x <= 0 || size.z <= 0) return origin.y;
    // With origin.x 0, size.x 100 and 5 columns, worldX 30 gives u 0.8 and fx 3.2, so x0 is 3 and
    // tx 0.2.
    float u = (worldX - origin.x) / size.x + 0.5f;
    float v = (worldZ - origin.z) / size.z + 0.5f;
    if (u < 0 || u > 1 || v < 0 || v > 1) return origin.y;
    float fx = u * static_cast<float>(columns - 1);
    float fz = v * static_cast<float>(rows - 1);
    int x0 = static_cast<int>(std::floor(fx)), z0 = static_cast<int>(std::floor(fz));
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    // At u = 1, x0 is already the last column; sample() clamps x0 + 1, and tx is 0 anyway.
    float h00 = sample(x0, z0), h10 = sample(x0 + 1, z0), h01 = sample(x0, z0 + 1), h11 = sample(x0 + 1, z0 + 1);
    float h = (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz;
    return origin.y + h;
}

void registerRenderTypes(TypeRegistry& r) {
    r.add<Shape>("Shape")
        .field("kind", &Shape::kind)
        .field("size", &Shape::size)
        .field("color", &Shape::color)
        .field("texture", &Shape::texture)
        .field("model", &Shape::model)
        .field("water", &Shape::water)
        .field("visible", &Shape::visible);
    r.add<Light>("Light")
        .field("color", &Light::color)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("intensity", &Light::intensity);
    r.add<Terrain>("Terrain")
        .field("columns", &Terrain::columns)
        .field("rows", &Terrain::rows)
        .field("size", &Terrain::size)
        .field("heights", &Terrain::heights)
        .field("color", &Terrain::color);
    r.add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth);
}

}  // namespace sc
