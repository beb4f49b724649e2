#include "frontend/render/mat4.h"

#include <cmath>

namespace frontend {

using sc::Quat;
using sc::Vec3;

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    if (std::fabs(w) < 1e-12f) w = 1e-12f;
    return {x / w, y / w, z / w};
}

Vec3 Mat4::transformDirection(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::trs(Vec3 position, Quat rotation, Vec3 scale) {
    Quat q = rotation.normalized();
    Vec3 axes[3] = {q.rotate({1, 0, 0}) * scale.x, q.rotate({0, 1, 0}) * scale.y, q.rotate({0, 0, 1}) * scale.z};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
}

Mat4 Mat4::view(Vec3 position, Quat rotation) {
    Quat q = rotation.normalized();
    Vec3 right = q.rotate({1, 0, 0});
    Vec3 up = q.rotate({0, 1, 0});
    Vec3 back = -q.rotate({0, 0, 1});
    Mat4 r;
    Vec3 rows[3] = {right, up, back};
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) = rows[row].x;
        r.at(row, 1) = rows[row].y;
        r.at(row, 2) = rows[row].z;
        r.at(row, 3) = -Vec3::dot(rows[row], position);
    }
    return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearClip, float farClip) {
    float f = 1.0f / std::tan(fovYDegrees * sc::kDeg2Rad * 0.5f);
    Mat4 r;
    r.m.fill(0);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    r.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
    r.at(3, 2) = -1;
    return r;
}

std::array<float, 9> normalMatrix(const Mat4& model) {
    float a = model.at(0, 0), b = model.at(0, 1), c = model.at(0, 2);
    float d = model.at(1, 0), e = model.at(1, 1), f = model.at(1, 2);
    float g = model.at(2, 0), h = model.at(2, 1), i = model.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (std::fabs(det) < 1e-12f) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float inv = 1.0f / det;
    // The inverse's rows are the cofactor columns; transposing it makes them columns again.
    // inverse(M)^T[row][col] = cofactor(row, col) / det.
    float cof[3][3] = {{(e * i - f * h), -(d * i - f * g), (d * h - e * g)},
                       {-(b * i - c * h), (a * i - c * g), -(a * h - b * g)},
                       {(b * f - c * e), -(a * f - c * d), (a * e - b * d)}};
    std::array<float, 9> out{};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[static_cast<std::size_t>(col * 3 + row)] = cof[row][col] * inv;
    return out;
}

}  // namespace frontend
