#pragma once
// What the front-end draws, as plain scene data: shapes with colours, terrain
// height grids, cameras, and the scene-wide sky and ambient light. Headless runs
// keep the same data, so tests can check what a player would see.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace sc {

enum class ShapeKind { Box, Sphere, Cylinder, Plane, Arrow };
template <>
struct EnumNames<ShapeKind> {
    static constexpr const char* names[] = {"Box", "Sphere", "Cylinder", "Plane", "Arrow"};
};

// A solid shape of `size` (full extents, before the object's scale) centred on the object.
//
// With a `model` (a glTF file under the content folder, e.g. "models/barrel.gltf"),
// a window draws the model instead, at its own size in metres under the object's
// transform; its parts whose material is named "Paint" take `color` (or `texture`).
// `kind` and `size` stay the shape's outline: headless runs never load models, and
// a window that cannot read the file draws the shape.
//
// A `water` shape is a water surface: drawn see-through and moving, with the
// ground round it wet.
class Shape : public Component {
public:
    ShapeKind kind = ShapeKind::Box;
    Vec3 size{1, 1, 1};
    Color color{0.7f, 0.7f, 0.7f, 1};
    AssetRef texture;  // optional, e.g. a "_MainTex" material texture
    AssetRef model;    // optional
    bool water = false;
    bool visible = true;
};

// A lamp shining along its object's forward axis (+Z), like a vehicle's
// headlights: a cone of `spotAngle` degrees that reaches `range` metres. Lamps
// light the ground at night.
class Light : public Component {
public:
    Color color{1.0f, 0.95f, 0.8f, 1};
    float range = 35;
    float spotAngle = 60;
    float intensity = 1;
};

// A height grid of `columns` x `rows` samples spread over `size` (x, z) metres,
// centred on the object; heights are metres above the object.
class Terrain : public Component {
public:
    int columns = 2;
    int rows = 2;
    Vec3 size{100, 0, 100};
    std::vector<float> heights;  // row-major, rows * columns
    Color color{0.76f, 0.62f, 0.42f, 1};

    // Height of the surface at a world x, z (bilinear); the object's y when outside.
    float heightAt(float worldX, float worldZ) const;
    float sample(int column, int row) const;
};

class Camera : public Component {
public:
    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 2000;
    int depth = 0;  // the enabled camera with the highest depth draws
};

// Scene-wide look: the sky (a material asset naming a day or night sky) and ambient light.
struct RenderSettings {
    AssetRef skybox;
    Color ambientLight{0.5f, 0.5f, 0.5f, 1};
    bool rain = false;
};

void registerRenderTypes(TypeRegistry& r);

}  // namespace sc
