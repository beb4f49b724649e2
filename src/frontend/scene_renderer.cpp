#include "frontend/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace frontend {

namespace {

// Lighting and fog are worked out per vertex (terrain cells are a few metres,
// shapes are small), so a pixel costs a pick of the lit side, the grid line
// and one multiply-add: on a software rasteriser the pixels are the frame.
// The fog and the rain veil fold into one scale, already in the lit colours,
// and one offset: colour = lit * grid + vAdd.
// Textured shapes take their colours from the texture (the shape's alpha still
// applies), mapped onto each face from the two axes across its normal.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform vec3 uSun;
uniform vec3 uToSun;
uniform vec3 uEye;
uniform vec3 uFog;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec4 uVeil;  // rgb, amount
uniform float uGrid;
uniform float uBackLit;  // 1: the back of a face is lit as its own side; 0: as the front
out vec3 vFront;
out vec3 vBack;
out vec3 vAdd;
out vec2 vCell;
out float vGridShade;
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
#ifdef TEXTURED
    vec3 a = abs(aNormal);
    vUv = ((a.x >= a.y && a.x >= a.z) ? aPos.zy : (a.y >= a.z) ? aPos.xz : aPos.xy) + 0.5;
#endif
    vec3 n = normalize(uNormalMat * aNormal);
    float d = distance(w.xyz, uEye);
    float fog = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 1e-3), 0.0, 1.0) * 0.85;
    float keep = (1.0 - fog) * (1.0 - uVeil.a);
    vFront = uColor.rgb * (uAmbient + uSun * max(dot(n, uToSun), 0.0) * 0.9) * keep;
    vBack = (uBackLit > 0.5) ? uColor.rgb * (uAmbient + uSun * max(-dot(n, uToSun), 0.0) * 0.9) * keep : vFront;
    vAdd = uFog * fog * (1.0 - uVeil.a) + uVeil.rgb * uVeil.a;
    vCell = (uGrid > 0.0) ? w.xz / uGrid : vec2(0.0);
    vGridShade = (uGrid > 0.0) ? 0.15 * (1.0 - clamp(d / max(uFogEnd * 0.25, 1.0), 0.0, 1.0)) : 0.0;
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFragment = R"(
in vec3 vFront;
in vec3 vBack;
in vec3 vAdd;
in vec2 vCell;
in float vGridShade;
uniform float uAlpha;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
    vec3 lit = gl_FrontFacing ? vFront : vBack;
#ifdef TEXTURED
    lit *= texture(uTexture, vUv).rgb;
#endif
    if (vGridShade > 0.0) {
        vec2 g = abs(fract(vCell - 0.5) - 0.5) / max(fwidth(vCell), vec2(1e-4));
        lit *= 1.0 - vGridShade * (1.0 - min(min(g.x, g.y), 1.0));
    }
    fragColor = vec4(lit + vAdd, uAlpha);
}
)";

// The part of the screen above the horizon, as a fan of up to five corners on
// the far plane. The far plane is flat, so the ray from the eye to it is affine
// across the screen and the vertices can hand it to the pixels; the colour
// follows the ray's elevation. Below the horizon the clear colour (the horizon
// colour) shows wherever nothing is drawn.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec2 uCorners[5];
out vec3 vRay;
void main() {
    vec2 p = uCorners[gl_VertexID];
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uEye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec4 uVeil;
out vec4 fragColor;
void main() {
    float y = vRay.y * inversesqrt(dot(vRay, vRay));
    vec3 c = (y >= 0.0) ? mix(uHorizon, uZenith, sqrt(y)) : uHorizon * (1.0 - 0.25 * min(-y * 3.0, 1.0));
    fragColor = vec4(mix(c, uVeil.rgb, uVeil.a), 1.0);
}
)";

sc::Color veiled(sc::Color c, sc::Color veil) {
    return {c.r + (veil.r - c.r) * veil.a, c.g + (veil.g - c.g) * veil.a, c.b + (veil.b - c.b) * veil.a, 1};
}

// Inverse of a general 4x4 (cofactors); the identity when singular.
Mat4 inverse(const Mat4& a) {
    const float* m = a.data();
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    Mat4 r;
    if (std::fabs(det) < 1e-20f) return r;
    for (int i = 0; i < 16; ++i) r.m[static_cast<std::size_t>(i)] = inv[i] / det;
    return r;
}

sc::Vec3 lossyScale(const sc::Object& o) {
    sc::Vec3 s = o.localScale();
    for (const sc::Object* p = o.parent(); p; p = p->parent()) {
        sc::Vec3 ps = p->localScale();
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

void addCorners(Bounds& b, const Mat4& model) {
    for (int i = 0; i < 8; ++i) {
        sc::Vec3 c{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
        b.add(model.transformPoint(c));
    }
}

constexpr float kGridMetres = 4;

// The screen (normalised device coordinates) cut down to where the view ray
// points level or up: the far-plane point minus the eye is affine across the
// screen, so its height is too, and one straight cut of the square does it.
std::vector<std::array<float, 2>> skyPolygon(const Mat4& invViewProj, sc::Vec3 eye) {
    auto rise = [&](float x, float y) { return invViewProj.transformPoint({x, y, 1}).y - eye.y; };
    const std::array<std::array<float, 2>, 4> square{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    std::array<float, 4> h{};
    for (std::size_t i = 0; i < 4; ++i) h[i] = rise(square[i][0], square[i][1]);
    const float slack = 1e-3f * (std::fabs(h[0]) + std::fabs(h[2]) + 1e-6f);  // keep the horizon row itself
    std::vector<std::array<float, 2>> out;
    for (std::size_t i = 0; i < 4; ++i) {
        std::size_t j = (i + 1) % 4;
        bool in = h[i] >= -slack, nextIn = h[j] >= -slack;
        if (in) out.push_back(square[i]);
        if (in != nextIn) {
            float t = (h[i] + slack) / (h[i] - h[j]);
            out.push_back({square[i][0] + (square[j][0] - square[i][0]) * t, square[i][1] + (square[j][1] - square[i][1]) * t});
        }
    }
    return out;
}

// The six planes of a view volume, from its view-projection matrix (each plane
// a, b, c, d with the inside where a x + b y + c z + d >= 0).
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};

    static Frustum of(const Mat4& m) {
        Frustum f;
        for (int i = 0; i < 3; ++i) {
            for (int side = 0; side < 2; ++side) {
                auto& p = f.planes[static_cast<std::size_t>(i * 2 + side)];
                float sign = side ? -1.0f : 1.0f;
                for (int col = 0; col < 4; ++col) p[static_cast<std::size_t>(col)] = m.at(3, col) + sign * m.at(i, col);
            }
        }
        return f;
    }
    // True when the box lies wholly outside one of the planes.
    bool excludes(sc::Vec3 lo, sc::Vec3 hi) const {
        for (const auto& p : planes) {
            float x = p[0] >= 0 ? hi.x : lo.x, y = p[1] >= 0 ? hi.y : lo.y, z = p[2] >= 0 ? hi.z : lo.z;
            if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0) return true;
        }
        return false;
    }
};

GLint loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

GLuint buildMeshProgram(const char* name, const char* defines) {
    std::string head = std::string("#version 330 core\n") + defines;
    return buildProgram(name, (head + kMeshVertex).c_str(), (head + kMeshFragment).c_str());
}

}  // namespace

SceneRenderer::SceneRenderer(TextureCache& textures) : textures_(textures) {
    meshProgram_ = buildMeshProgram("mesh", "");
    texturedProgram_ = buildMeshProgram("textured mesh", "#define TEXTURED\n");
    skyProgram_ = buildProgram("sky", kSkyVertex, kSkyFragment);
    glGenVertexArrays(1, &skyVao_);
    for (int k = 0; k < 5; ++k) {
        MeshData d = unitShape(static_cast<sc::ShapeKind>(k));
        shapes_[k].upload(d);
        shapeTriangles_[k] = static_cast<long>(d.indices.size() / 3);
    }
}

SceneRenderer::~SceneRenderer() {
    for (auto& s : shapes_) s.release();
    for (auto& [_, t] : terrains_) t.mesh.release();
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (texturedProgram_) glDeleteProgram(texturedProgram_);
    if (skyProgram_) glDeleteProgram(skyProgram_);
}

const SceneRenderer::CachedTerrain& SceneRenderer::cachedTerrain(const sc::Terrain& t) {
    CachedTerrain& c = terrains_[&t];
    std::uint64_t sig = terrainSignature(t);
    // A new component at the address of a destroyed one has another handle.
    if (c.owner.get() != &t || c.signature != sig || c.mesh.vao == 0) {
        TerrainMesh d = terrainMesh(t);
        c.mesh.upload(d.mesh);
        c.patches = std::move(d.patches);
        c.cell = d.cell;
        c.top = 0;
        for (float h : t.heights) c.top = std::max(c.top, h);
        c.owner = &t;
        c.signature = sig;
    }
    c.used = true;
    return c;
}

GLuint SceneRenderer::textureOf(const sc::Shape& shape) {
    if (shape.texture.path.empty() || !texturedProgram_) return 0;
    return textures_.get(shape.texture.path).id;  // 0 when there is no such file: the shape's colour
}

void SceneRenderer::collect(const sc::World& world, Bounds& bounds) {
    opaque_.clear();
    blended_.clear();
    terrainsSeen_.clear();
    world.forEachObject(
        [&](sc::Object& o) {
            for (const auto& comp : o.components()) {
                if (!comp->enabled()) continue;
                if (auto* shape = dynamic_cast<const sc::Shape*>(comp.get())) {
                    if (!shape->visible || shape->color.a <= 0) continue;
                    sc::Vec3 s = lossyScale(o);
                    s = {s.x * shape->size.x, s.y * shape->size.y, s.z * shape->size.z};
                    auto kind = static_cast<std::size_t>(shape->kind);
                    Drawable d{&shapes_[kind], Mat4::trs(o.position(), o.rotation(), s), shape->color,
                               shape->kind == sc::ShapeKind::Plane, shape->kind == sc::ShapeKind::Plane,
                               shapeTriangles_[kind], false, 0, textureOf(*shape), {}};
                    addCorners(bounds, d.model);
                    (shape->color.a < 1 ? blended_ : opaque_).push_back(d);
                    ++stats_.shapes;
                } else if (auto* terrain = dynamic_cast<const sc::Terrain*>(comp.get())) {
                    const CachedTerrain& c = cachedTerrain(*terrain);
                    if (c.mesh.empty()) continue;
                    Mat4 model = Mat4::trs(o.position(), sc::Quat::identity(), sc::Vec3::one());
                    bounds.add(model.transformPoint({-terrain->size.x / 2, 0, -terrain->size.z / 2}));
                    bounds.add(model.transformPoint({terrain->size.x / 2, c.top, terrain->size.z / 2}));
                    terrainsSeen_.push_back({&c, o.position(), terrain->color});
                    ++stats_.terrains;
                }
            }
            return true;
        },
        false);  // the walk skips inactive subtrees
}

void SceneRenderer::drawSky(const SkyLook& sky) {
    if (!skyProgram_) return;
    // Drawn after the opaque geometry at the far plane: the depth test leaves
    // only the pixels nothing covers. A software rasteriser still walks every
    // pixel of the polygon, so it covers only the screen above the horizon.
    Mat4 inv = inverse(view_.projection * view_.view);
    std::vector<std::array<float, 2>> corners = skyPolygon(inv, view_.eye);
    if (corners.size() < 3) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(loc(skyProgram_, "uInvViewProj"), 1, GL_FALSE, inv.data());
    glUniform3f(loc(skyProgram_, "uZenith"), sky.zenith.r, sky.zenith.g, sky.zenith.b);
    glUniform3f(loc(skyProgram_, "uHorizon"), sky.horizon.r, sky.horizon.g, sky.horizon.b);
    glUniform3f(loc(skyProgram_, "uEye"), view_.eye.x, view_.eye.y, view_.eye.z);
    glUniform4f(loc(skyProgram_, "uVeil"), sky.veil.r, sky.veil.g, sky.veil.b, sky.veil.a);
    glUniform2fv(loc(skyProgram_, "uCorners"), static_cast<GLsizei>(corners.size()), corners.front().data());
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLE_FAN, 0, static_cast<GLsizei>(corners.size()));
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void SceneRenderer::setFrameUniforms(GLuint p, const SkyLook& sky) {
    if (!p) return;
    glUseProgram(p);
    Mat4 viewProj = view_.projection * view_.view;
    glUniformMatrix4fv(loc(p, "uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform3f(loc(p, "uAmbient"), sky.ambient.r, sky.ambient.g, sky.ambient.b);
    glUniform3f(loc(p, "uSun"), sky.sun.r, sky.sun.g, sky.sun.b);
    glUniform3f(loc(p, "uToSun"), sky.toSun.x, sky.toSun.y, sky.toSun.z);
    glUniform3f(loc(p, "uEye"), view_.eye.x, view_.eye.y, view_.eye.z);
    glUniform3f(loc(p, "uFog"), sky.horizon.r, sky.horizon.g, sky.horizon.b);
    glUniform1f(loc(p, "uFogStart"), view_.farClip * 0.35f);
    glUniform1f(loc(p, "uFogEnd"), view_.farClip);
    glUniform4f(loc(p, "uVeil"), sky.veil.r, sky.veil.g, sky.veil.b, sky.veil.a);
    if (GLint t = loc(p, "uTexture"); t >= 0) glUniform1i(t, 0);
}

void SceneRenderer::drawList(const std::vector<Drawable>& list) {
    struct Locations {
        GLint model, normal, color, alpha, grid, backLit;
    };
    auto locations = [](GLuint p) {
        return Locations{loc(p, "uModel"), loc(p, "uNormalMat"), loc(p, "uColor"), loc(p, "uAlpha"), loc(p, "uGrid"), loc(p, "uBackLit")};
    };
    const Locations plain = locations(meshProgram_), textured = locations(texturedProgram_);
    GLuint current = 0;
    for (const Drawable& d : list) {
        GLuint p = d.texture ? texturedProgram_ : meshProgram_;
        if (p != current) {
            glUseProgram(p);
            current = p;
        }
        const Locations& at = d.texture ? textured : plain;
        if (d.texture) glBindTexture(GL_TEXTURE_2D, d.texture);
        if (d.twoSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        glUniformMatrix4fv(at.model, 1, GL_FALSE, d.model.data());
        auto n = normalMatrix(d.model);
        glUniformMatrix3fv(at.normal, 1, GL_FALSE, n.data());
        // A texture gives the colours; the shape's own colour tints nothing.
        sc::Color c = d.texture ? sc::Color{1, 1, 1, 1} : d.color;
        glUniform4f(at.color, c.r, c.g, c.b, 1);
        glUniform1f(at.alpha, std::clamp(d.color.a, 0.0f, 1.0f));
        glUniform1f(at.grid, d.grid ? kGridMetres : 0.0f);
        // Terrain skirts face either way and show the ground through cracks;
        // they are lit as the ground they hang from.
        glUniform1f(at.backLit, d.terrain ? 0.0f : 1.0f);
        if (d.range.count) d.mesh->draw(d.range);
        else d.mesh->draw();
        stats_.triangles += d.triangles;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The patches of the terrains seen this frame that meet the view, each at the
// level of detail its distance asks for.
void SceneRenderer::addTerrainPatches() {
    Frustum frustum = Frustum::of(view_.projection * view_.view);
    for (const SeenTerrain& t : terrainsSeen_) {
        Mat4 model = Mat4::trs(t.position, sc::Quat::identity(), sc::Vec3::one());
        for (const TerrainPatch& p : t.cached->patches) {
            sc::Vec3 lo = p.lo + t.position, hi = p.hi + t.position;
            if (frustum.excludes(lo, hi)) continue;
            sc::Vec3 nearest{std::clamp(view_.eye.x, lo.x, hi.x), std::clamp(view_.eye.y, lo.y, hi.y),
                             std::clamp(view_.eye.z, lo.z, hi.z)};
            float distance = (nearest - view_.eye).length();
            IndexRange range = p.lods[static_cast<std::size_t>(terrainLod(distance, t.cached->cell))];
            opaque_.push_back({&t.cached->mesh, model, t.color, true, true, static_cast<long>(range.count / 3), true, distance, 0, range});
        }
    }
}

void SceneRenderer::order() {
    auto distance = [&](const Drawable& d) {
        sc::Vec3 at{d.model.at(0, 3), d.model.at(1, 3), d.model.at(2, 3)};
        return (at - view_.eye).length();
    };
    for (auto* list : {&opaque_, &blended_}) {
        for (Drawable& d : *list)
            if (!d.terrain) d.distance = distance(d);  // terrain patches come with theirs
    }
    // Near shapes first so the depth test spares the pixels they hide, then the
    // terrain patches, under everything, nearest first too. See-through shapes
    // from the back.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Drawable& a, const Drawable& b) {
        return a.terrain != b.terrain ? b.terrain : a.distance < b.distance;
    });
    std::stable_sort(blended_.begin(), blended_.end(), [](const Drawable& a, const Drawable& b) { return a.distance > b.distance; });
}

void SceneRenderer::draw(const sc::World& world, const sc::RenderSettings& settings, int width, int height) {
    stats_ = {};
    for (auto& [_, t] : terrains_) t.used = false;
    Bounds bounds;
    collect(world, bounds);
    // Drop the meshes of terrains that are gone or were not drawn this frame.
    for (auto it = terrains_.begin(); it != terrains_.end();) {
        if (!it->second.used) {
            it->second.mesh.release();
            it = terrains_.erase(it);
        } else {
            ++it;
        }
    }

    float aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
    const sc::Camera* cam = pickCamera(world);
    view_ = cam ? cameraView(*cam, aspect) : defaultView(bounds, aspect);
    stats_.sceneCamera = cam != nullptr;
    SkyLook sky = skyFor(settings);
    addTerrainPatches();
    order();

    glViewport(0, 0, width, height);
    sc::Color below = veiled(sky.horizon, sky.veil);
    glClearColor(below.r, below.g, below.b, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The world reads left-handed (x right, y up, z forward) and eye space is
    // right-handed, so triangles that wind counter-clockwise appear clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    setFrameUniforms(texturedProgram_, sky);
    setFrameUniforms(meshProgram_, sky);
    if (meshProgram_) drawList(opaque_);
    drawSky(sky);
    if (meshProgram_ && !blended_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawList(blended_);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace frontend
