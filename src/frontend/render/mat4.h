#pragma once
// Column-major 4x4 matrices for the renderer, in the layout OpenGL takes
// (m[column * 4 + row]). Built from the engine's transforms: translation,
// quaternion rotation and per-axis scale. Eye space looks down -Z, as OpenGL
// expects; view() maps a camera's +Z (its forward) there.
#include <array>

#include "engine/core/math.h"

namespace frontend {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
    const float* data() const { return m.data(); }

    Mat4 operator*(const Mat4& o) const;
    sc::Vec3 transformPoint(sc::Vec3 p) const;  // with the perspective divide
    sc::Vec3 transformDirection(sc::Vec3 d) const;

    // T * R * S: the model matrix of an object.
    static Mat4 trs(sc::Vec3 position, sc::Quat rotation, sc::Vec3 scale);
    // World to eye space for an eye at `position` turned by `rotation` (looking along its +Z).
    static Mat4 view(sc::Vec3 position, sc::Quat rotation);
    // Vertical field of view in degrees; aspect = width / height.
    static Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
};

// The inverse transpose of the upper 3x3 of a model matrix, for normals,
// as nine floats column-major. A degenerate matrix (a zero scale) gives the identity.
std::array<float, 9> normalMatrix(const Mat4& model);

}  // namespace frontend
