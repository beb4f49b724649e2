#include "frontend/render/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "frontend/render/shaders.h"

namespace frontend {

namespace {

// How strong the eye's fill light is at night (added to the ambient light).
constexpr float kNightEyeFill = 0.55f;

// Unit directions for the sky: a dome of rings from just below the horizon to
// the top, the sun's disc as a fan round +Z (turned towards the sun on the
// GPU side by the caller's basis), and the stars.
struct SkyGeometry {
    std::vector<float> dirs;  // xyz per vertex
    std::vector<std::uint32_t> dome;  // triangles
    std::uint32_t sunFirst = 0, sunCount = 0, starsFirst = 0, starsCount = 0;
};

SkyGeometry skyGeometry(sc::Vec3 toSun) {
    SkyGeometry g;
    auto put = [&](sc::Vec3 d) {
        g.dirs.insert(g.dirs.end(), {d.x, d.y, d.z});
        return static_cast<std::uint32_t>(g.dirs.size() / 3 - 1);
    };
    constexpr int kSegments = 48, kRings = 14;
    for (int r = 0; r <= kRings; ++r) {
        // Denser near the horizon, where the colour changes fastest.
        float t = static_cast<float>(r) / kRings;
        float elevation = -0.08f + (sc::kPi / 2 + 0.08f) * t * t;
        for (int k = 0; k <= kSegments; ++k) {
            float a = 2 * sc::kPi * static_cast<float>(k) / kSegments;
            put({std::cos(elevation) * std::cos(a), std::sin(elevation), std::cos(elevation) * std::sin(a)});
        }
    }
    for (int r = 0; r < kRings; ++r) {
        for (int k = 0; k < kSegments; ++k) {
            auto at = [&](int rr, int kk) { return static_cast<std::uint32_t>(rr * (kSegments + 1) + kk); };
            g.dome.insert(g.dome.end(), {at(r, k), at(r + 1, k), at(r + 1, k + 1), at(r, k), at(r + 1, k + 1), at(r, k + 1)});
        }
    }
    // The sun's disc, about 1.6 degrees across.
    sc::Vec3 f = toSun.normalized();
    sc::Vec3 side = sc::Vec3::cross(f, std::fabs(f.y) < 0.95f ? sc::Vec3{0, 1, 0} : sc::Vec3{1, 0, 0}).normalized();
    sc::Vec3 up = sc::Vec3::cross(side, f);
    g.sunFirst = static_cast<std::uint32_t>(g.dirs.size() / 3);
    put(f);
    for (int k = 0; k <= 16; ++k) {
        float a = 2 * sc::kPi * static_cast<float>(k) / 16;
        put((f + side * (std::cos(a) * 0.014f) + up * (std::sin(a) * 0.014f)).normalized());
    }
    g.sunCount = 18;
    // Stars, the same every night.
    g.starsFirst = static_cast<std::uint32_t>(g.dirs.size() / 3);
    std::uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 500; ++i) {
        float y = 0.03f + 0.97f * next(), a = 2 * sc::kPi * next();
        float r = std::sqrt(std::max(0.0f, 1 - y * y));
        put({r * std::cos(a), y, r * std::sin(a)});
    }
    g.starsCount = 500;
    return g;
}

sc::Color veiled(sc::Color c, sc::Color veil) {
    return {c.r + (veil.r - c.r) * veil.a, c.g + (veil.g - c.g) * veil.a, c.b + (veil.b - c.b) * veil.a, 1};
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

bool mirrors(const Mat4& m) {
    float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return det < 0;
}

GLuint buildMeshProgram(const char* name, const char* defines) {
    std::string head = std::string("#version 330 core\n") + defines;
    return buildProgram(name, (head + shaders::mesh_vertex).c_str(), (head + shaders::mesh_fragment).c_str());
}

}  // namespace

SceneRenderer::SceneRenderer(TextureCache& textures, ModelCache& models) : textures_(textures), models_(models) {
    meshProgram_ = buildMeshProgram("mesh", "");
    texturedProgram_ = buildMeshProgram("textured mesh", "#define TEXTURED\n");
    modelProgram_ = buildMeshProgram("model part", "#define MODEL\n");
    modelTexturedProgram_ = buildMeshProgram("textured model part", "#define MODEL\n#define MODEL_TEXTURE\n");
    terrainProgram_ = buildMeshProgram("terrain", "#define TERRAIN\n");
    terrainLampProgram_ = buildMeshProgram("terrain with a lamp", "#define TERRAIN\n#define LAMP\n");
    farTerrainProgram_ = buildMeshProgram("far terrain", "#define TERRAIN\n#define FAR\n");
    waterProgram_ = buildMeshProgram("water", "#define WATER\n");
    shadowProgram_ = buildProgram("shadow", shaders::shadow_vertex, shaders::shadow_fragment);
    particleProgram_ = buildProgram("particles", shaders::particle_vertex, shaders::particle_fragment);
    skyProgram_ = buildProgram("sky", shaders::sky_vertex, shaders::sky_fragment);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    constexpr GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    for (int k = 0; k < 5; ++k) {
        MeshData d = unitShape(static_cast<sc::ShapeKind>(k));
        shapes_[k].upload(d);
        shapeTriangles_[k] = static_cast<long>(d.indices.size() / 3);
    }
    // Without these files the ground and sky are drawn plainer.
    detailTexture_ = textures_.tiling("textures/ground_detail.png").id;
    skyTexture_ = textures_.tiling("textures/sky_layers.png").id;
    if (!detailTexture_ || !skyTexture_)
        sc::Log::warning("The ground or sky texture is missing from the content folder; the scene is drawn plainer");
}

SceneRenderer::~SceneRenderer() {
    for (auto& s : shapes_) s.release();
    for (auto& [_, t] : terrains_) t.mesh.release();
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (skyEbo_) glDeleteBuffers(1, &skyEbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    for (GLuint p : {meshProgram_, texturedProgram_, modelProgram_, modelTexturedProgram_, terrainProgram_, terrainLampProgram_, farTerrainProgram_, waterProgram_, shadowProgram_,
                     particleProgram_, skyProgram_})
        if (p) glDeleteProgram(p);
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

// Shadows are cast by solid shapes this near the eye, not by very big ones
// (walls round a level), whose shadows would only lie along their own foot,
// nor by small or flat ones (wheels under their car, pads on the ground).
constexpr float kShadowReach = 55;
constexpr float kShadowMaxSize = 30;
constexpr float kShadowMinSize = 1.0f;
constexpr float kShadowMinHeight = 0.3f;
// Terrain patches nearer than this get the ground's detail texture.
constexpr float kDetailReach = 50;

void SceneRenderer::collectShape(const sc::Object& o, const sc::Shape& shape, Bounds& bounds) {
    sc::Vec3 scale = lossyScale(o);
    auto kind = static_cast<std::size_t>(shape.kind);
    const Model* model = shape.model.path.empty() ? nullptr : models_.get(shape.model.path);
    Drawable d{&shapes_[kind], {}, shape.color, shape.water ? Look::Water : Look::Solid, shape.kind == sc::ShapeKind::Plane,
               shapeTriangles_[kind], 0, textureOf(shape), {}};
    sc::Vec3 extent;
    bool solid = shape.color.a >= 1;
    if (model) {
        d.mesh = &model->mesh;
        d.triangles = model->triangles;
        d.twoSided = false;
        d.model = Mat4::trs(o.position(), o.rotation(), scale);
        addModelParts(*model, d, solid);
        sc::Vec3 lo = model->lo, hi = model->hi;
        for (int i = 0; i < 8; ++i)
            bounds.add(d.model.transformPoint({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}));
        extent = {(hi.x - lo.x) * scale.x, (hi.y - lo.y) * scale.y, (hi.z - lo.z) * scale.z};
        ++stats_.models;
    } else {
        extent = {scale.x * shape.size.x, scale.y * shape.size.y, scale.z * shape.size.z};
        d.model = Mat4::trs(o.position(), o.rotation(), extent);
        addCorners(bounds, d.model);
    }
    if (shape.water && shape.color.a < 1) {
        if (water_.size() < 4)
            water_.push_back({o.position().x, o.position().z, std::fabs(extent.x) / 2, std::fabs(extent.z) / 2,
                              o.position().y + std::fabs(extent.y) / 2});
    }
    if (!model) (solid ? opaque_ : blended_).push_back(d);
    float longest = std::max({std::fabs(extent.x), std::fabs(extent.y), std::fabs(extent.z)});
    if (solid && !shape.water && shape.kind != sc::ShapeKind::Plane && longest < kShadowMaxSize && longest >= kShadowMinSize &&
        std::fabs(extent.y) >= kShadowMinHeight)
        casters_.push_back({d.mesh, d.model, o.position()});
    ++stats_.shapes;
}

// A model draws part by part: each with its texture, its alpha mode and its
// sides; BLEND parts (and every part of a see-through shape) among the
// see-through shapes.
void SceneRenderer::addModelParts(const Model& model, const Drawable& whole, bool solid) {
    for (const Model::Part& p : model.parts) {
        Drawable d = whole;
        d.range = p.range;
        d.triangles = static_cast<long>(p.range.count / 3);
        d.twoSided = p.doubleSided;
        d.picture = p.texture;
        d.cutoff = p.alpha == AlphaMode::Mask ? p.cutoff : -1.0f;
        d.part = p.texture || p.alpha != AlphaMode::Opaque || !solid;
        (solid && p.alpha != AlphaMode::Blend ? opaque_ : blended_).push_back(d);
    }
}

void SceneRenderer::collect(const sc::World& world, Bounds& bounds) {
    opaque_.clear();
    blended_.clear();
    terrainsSeen_.clear();
    grounds_.clear();
    casters_.clear();
    water_.clear();
    lamps_.clear();
    world.forEachObject(
        [&](sc::Object& o) {
            for (const auto& comp : o.components()) {
                if (!comp->enabled()) continue;
                if (auto* shape = dynamic_cast<const sc::Shape*>(comp.get())) {
                    if (!shape->visible || shape->color.a <= 0) continue;
                    collectShape(o, *shape, bounds);
                } else if (auto* terrain = dynamic_cast<const sc::Terrain*>(comp.get())) {
                    const CachedTerrain& c = cachedTerrain(*terrain);
                    if (c.mesh.empty()) continue;
                    Mat4 model = Mat4::trs(o.position(), sc::Quat::identity(), sc::Vec3::one());
                    bounds.add(model.transformPoint({-terrain->size.x / 2, 0, -terrain->size.z / 2}));
                    bounds.add(model.transformPoint({terrain->size.x / 2, c.top, terrain->size.z / 2}));
                    terrainsSeen_.push_back({&c, o.position(), terrain->color});
                    grounds_.push_back(terrain);
                    ++stats_.terrains;
                } else if (auto* lamp = dynamic_cast<const sc::Light*>(comp.get())) {
                    float half = std::clamp(lamp->spotAngle, 1.0f, 170.0f) * 0.5f * sc::kDeg2Rad;
                    sc::Color c = lamp->color;
                    float k = std::max(0.0f, lamp->intensity);
                    lamps_.push_back({o.position(), o.rotation().rotate({0, 0, 1}), {c.r * k, c.g * k, c.b * k, 1},
                                      std::max(0.1f, lamp->range), std::cos(half)});
                }
            }
            return true;
        },
        false);  // the walk skips inactive subtrees
}

float SceneRenderer::groundUnder(sc::Vec3 at) const {
    float best = -1e9f;
    for (const sc::Terrain* t : grounds_) {
        sc::Vec3 o = t->gameObject().position();
        if (std::fabs(at.x - o.x) > t->size.x / 2 || std::fabs(at.z - o.z) > t->size.z / 2) continue;
        best = std::max(best, t->heightAt(at.x, at.z));
    }
    return best;
}

void SceneRenderer::ensureSky(sc::Vec3 toSun) {
    if (skyVao_ && (toSun - skySun_).length() < 1e-4f) return;
    SkyGeometry g = skyGeometry(toSun);
    if (!skyVao_) {
        glGenVertexArrays(1, &skyVao_);
        glGenBuffers(1, &skyVbo_);
        glGenBuffers(1, &skyEbo_);
    }
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.dirs.size() * sizeof(float)), g.dirs.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.dome.size() * sizeof(std::uint32_t)), g.dome.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    skyDomeIndices_ = static_cast<GLsizei>(g.dome.size());
    skySunFirst_ = static_cast<GLint>(g.sunFirst);
    skySunCount_ = static_cast<GLsizei>(g.sunCount);
    skyStarsFirst_ = static_cast<GLint>(g.starsFirst);
    skyStarsCount_ = static_cast<GLsizei>(g.starsCount);
    skySun_ = toSun;
}

void SceneRenderer::drawSky(const SkyLook& sky, double time) {
    if (!skyProgram_) return;
    ensureSky(sky.toSun);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_);
    Mat4 viewProj = view_.projection * view_.view;
    glUniformMatrix4fv(loc(skyProgram_, "uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform3f(loc(skyProgram_, "uZenith"), sky.zenith.r, sky.zenith.g, sky.zenith.b);
    glUniform3f(loc(skyProgram_, "uHorizon"), sky.horizon.r, sky.horizon.g, sky.horizon.b);
    glUniform3f(loc(skyProgram_, "uEye"), view_.eye.x, view_.eye.y, view_.eye.z);
    glUniform4f(loc(skyProgram_, "uVeil"), sky.veil.r, sky.veil.g, sky.veil.b, sky.veil.a);
    glUniform3f(loc(skyProgram_, "uToSun"), sky.toSun.x, sky.toSun.y, sky.toSun.z);
    glUniform3f(loc(skyProgram_, "uSunColor"), sky.sun.r, sky.sun.g, sky.sun.b);
    bool layers = skyTexture_ != 0;
    glUniform1f(loc(skyProgram_, "uSunDisc"), sky.sunDisc);
    glUniform1f(loc(skyProgram_, "uClouds"), layers ? sky.clouds : 0.0f);
    glUniform1f(loc(skyProgram_, "uStars"), sky.stars);
    glUniform1f(loc(skyProgram_, "uTime"), static_cast<float>(std::fmod(time, 10000.0)));
    glUniform1i(loc(skyProgram_, "uLayers"), 0);
    GLint part = loc(skyProgram_, "uPart");
    glBindTexture(GL_TEXTURE_2D, skyTexture_);
    glBindVertexArray(skyVao_);
    glUniform1f(part, 0);
    glDrawElements(GL_TRIANGLES, skyDomeIndices_, GL_UNSIGNED_INT, nullptr);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (sky.sunDisc > 0) {
        glUniform1f(part, 1);
        glDrawArrays(GL_TRIANGLE_FAN, skySunFirst_, skySunCount_);
    }
    if (sky.stars > 0) {
        glEnable(GL_PROGRAM_POINT_SIZE);
        glUniform1f(part, 2);
        glDrawArrays(GL_POINTS, skyStarsFirst_, skyStarsCount_);
        glDisable(GL_PROGRAM_POINT_SIZE);
    }
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Each caster near the eye, flattened along the light onto a level plane at
// the ground under it: x' = x - (y - g) * lx / ly, y' = g, z' likewise.
void SceneRenderer::drawShadows(const SkyLook& sky) {
    if (!shadowProgram_ || sky.shadow <= 0 || sky.toSun.y < 0.2f || grounds_.empty() || casters_.empty()) return;
    glUseProgram(shadowProgram_);
    Mat4 viewProj = view_.projection * view_.view;
    glUniformMatrix4fv(loc(shadowProgram_, "uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform1f(loc(shadowProgram_, "uShadow"), sky.shadow);
    GLint modelAt = loc(shadowProgram_, "uModel");
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -4);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    const float sx = sky.toSun.x / sky.toSun.y, sz = sky.toSun.z / sky.toSun.y;
    for (const Caster& c : casters_) {
        if ((c.at - view_.eye).length() > kShadowReach) continue;
        float g = groundUnder(c.at);
        if (g < -1e8f || c.at.y - g > 12) continue;  // off the ground, or flying high
        g += 0.04f;
        Mat4 flatten;
        flatten.at(0, 1) = -sx;
        flatten.at(0, 3) = sx * g;
        flatten.at(1, 1) = 0;
        flatten.at(1, 3) = g;
        flatten.at(2, 1) = -sz;
        flatten.at(2, 3) = sz * g;
        Mat4 m = flatten * c.model;
        glUniformMatrix4fv(modelAt, 1, GL_FALSE, m.data());
        c.mesh->draw();
        ++stats_.shadows;
    }
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::drawParticles(const Effects& effects, const SkyLook& sky) {
    const auto& ps = effects.particles();
    if (ps.empty() || !particleProgram_) return;
    // Quads facing the eye: the view's right and up axes, from its rows.
    sc::Vec3 right{view_.view.at(0, 0), view_.view.at(0, 1), view_.view.at(0, 2)};
    sc::Vec3 up{view_.view.at(1, 0), view_.view.at(1, 1), view_.view.at(1, 2)};
    std::vector<float> v;
    v.reserve(ps.size() * 6 * 9);
    // The light on a puff: the ambient and a share of the sun, as on the ground.
    sc::Color l{sky.skyAmbient.r + sky.sun.r * 0.6f, sky.skyAmbient.g + sky.sun.g * 0.6f, sky.skyAmbient.b + sky.sun.b * 0.6f, 1};
    for (const Particle& p : ps) {
        // Blending is what a software rasteriser pays for: puffs right in front
        // of the eye fade out and go, and none grows past a tenth of its
        // distance (about a sixth of the view's height).
        float away = (p.position - view_.eye).length();
        float near = std::clamp((away - 1.5f) / 2.0f, 0.0f, 1.0f);
        if (near <= 0) continue;
        float t = std::clamp(p.age / std::max(p.life, 1e-3f), 0.0f, 1.0f);
        float half = std::min((p.size + p.grow * p.age) * 0.5f, away * 0.1f);
        float a = p.color.a * (1 - t) * std::min(1.0f, t * 8 + 0.2f) * near;
        sc::Color c{std::min(1.0f, p.color.r * l.r), std::min(1.0f, p.color.g * l.g), std::min(1.0f, p.color.b * l.b), a};
        sc::Vec3 r = right * half, u = up * half;
        sc::Vec3 q[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            v.insert(v.end(), {q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], c.r, c.g, c.b, c.a});
        }
    }
    glUseProgram(particleProgram_);
    Mat4 viewProj = view_.projection * view_.view;
    glUniformMatrix4fv(loc(particleProgram_, "uViewProj"), 1, GL_FALSE, viewProj.data());
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    stats_.triangles += static_cast<long>(ps.size() * 2);
}

void SceneRenderer::setFrameUniforms(GLuint p, const SkyLook& sky, double time) {
    if (!p) return;
    glUseProgram(p);
    Mat4 viewProj = view_.projection * view_.view;
    glUniformMatrix4fv(loc(p, "uViewProj"), 1, GL_FALSE, viewProj.data());
    glUniform3f(loc(p, "uSkyAmbient"), sky.skyAmbient.r, sky.skyAmbient.g, sky.skyAmbient.b);
    glUniform3f(loc(p, "uGroundAmbient"), sky.groundAmbient.r, sky.groundAmbient.g, sky.groundAmbient.b);
    glUniform3f(loc(p, "uSun"), sky.sun.r, sky.sun.g, sky.sun.b);
    glUniform3f(loc(p, "uToSun"), sky.toSun.x, sky.toSun.y, sky.toSun.z);
    glUniform3f(loc(p, "uEye"), view_.eye.x, view_.eye.y, view_.eye.z);
    // At night the player's car and the gates near it are not black shapes:
    // a soft light from the eye, as the glow of the dashboard and the sky would give.
    float fill = sky.night ? kNightEyeFill : 0.0f;
    glUniform3f(loc(p, "uEyeFill"), fill, fill, fill * 1.1f);
    glUniform3f(loc(p, "uFog"), sky.horizon.r, sky.horizon.g, sky.horizon.b);
    glUniform1f(loc(p, "uFogStart"), view_.farClip * 0.35f);
    glUniform1f(loc(p, "uFogEnd"), view_.farClip);
    glUniform4f(loc(p, "uVeil"), sky.veil.r, sky.veil.g, sky.veil.b, sky.veil.a);
    if (GLint t = loc(p, "uTexture"); t >= 0) glUniform1i(t, 0);
    if (GLint t = loc(p, "uDetail"); t >= 0) glUniform1i(t, 1);
    if (GLint t = loc(p, "uRipples"); t >= 0) glUniform1i(t, 2);
    if (GLint t = loc(p, "uTime"); t >= 0) glUniform1f(t, static_cast<float>(std::fmod(time, 10000.0)));
    if (GLint t = loc(p, "uWater"); t >= 0) {
        // A fixed four, unused ones far off: a loop without a branch is cheaper on the CPU's vertex path.
        std::array<float, 16> w{};
        for (std::size_t i = 0; i < 4; ++i) {
            WaterBox b = i < water_.size() ? water_[i] : WaterBox{1e7f, 1e7f, 0, 0, 0};
            w[i * 4] = b.x, w[i * 4 + 1] = b.z, w[i * 4 + 2] = std::max(b.halfX, b.halfZ) * 0.8f, w[i * 4 + 3] = b.surface;
        }
        glUniform4fv(t, 4, w.data());
    }
    if (GLint t = loc(p, "uLampPos"); t >= 0 && !lamps_.empty()) {
        const Lamp& l = lamps_.front();
        glUniform3f(t, l.position.x, l.position.y, l.position.z);
        glUniform3f(loc(p, "uLampDir"), l.direction.x, l.direction.y, l.direction.z);
        glUniform3f(loc(p, "uLampColor"), l.color.r, l.color.g, l.color.b);
        glUniform2f(loc(p, "uLampCone"), l.cosCone, 1.0f / std::max(1e-3f, (1.0f - l.cosCone) * 0.5f));
        glUniform1f(loc(p, "uLampRange"), 1.0f / (l.range * l.range));  // the shader takes 1 / range²
    }
}

GLuint SceneRenderer::programFor(const Drawable& d) const {
    switch (d.look) {
        case Look::Terrain:
            if (night_ && !lamps_.empty() && terrainLampProgram_) return terrainLampProgram_;
            return terrainProgram_ ? terrainProgram_ : meshProgram_;
        case Look::FarTerrain: return farTerrainProgram_ ? farTerrainProgram_ : meshProgram_;
        case Look::Water: return waterProgram_ ? waterProgram_ : meshProgram_;
        case Look::Solid: break;
    }
    if (d.picture && modelTexturedProgram_) return modelTexturedProgram_;
    if (d.part && modelProgram_) return modelProgram_;
    return d.texture ? texturedProgram_ : meshProgram_;
}

void SceneRenderer::drawList(const std::vector<Drawable>& list) {
    struct Locations {
        GLint model, normal, color, alpha, backLit, cutoff;
    };
    GLuint current = 0;
    Locations at{};
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, detailTexture_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, skyTexture_);  // its blue layer: water ripples
    glActiveTexture(GL_TEXTURE0);
    for (const Drawable& d : list) {
        GLuint p = programFor(d);
        if (!p) continue;
        if (p != current) {
            glUseProgram(p);
            current = p;
            at = {loc(p, "uModel"), loc(p, "uNormalMat"), loc(p, "uColor"), loc(p, "uAlpha"), loc(p, "uBackLit"), loc(p, "uCutoff")};
        }
        if (d.picture || d.texture) glBindTexture(GL_TEXTURE_2D, d.picture ? d.picture : d.texture);
        if (d.twoSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        // A mirroring scale turns the winding round on screen.
        glFrontFace(mirrors(d.model) ? GL_CCW : GL_CW);
        if (at.cutoff >= 0) glUniform1f(at.cutoff, d.cutoff);
        glUniformMatrix4fv(at.model, 1, GL_FALSE, d.model.data());
        auto n = normalMatrix(d.model);
        glUniformMatrix3fv(at.normal, 1, GL_FALSE, n.data());
        // A texture gives the colours; the shape's own colour tints nothing.
        sc::Color c = d.texture ? sc::Color{1, 1, 1, 1} : d.color;
        glUniform4f(at.color, c.r, c.g, c.b, 1);
        glUniform1f(at.alpha, std::clamp(d.color.a, 0.0f, 1.0f));
        // Terrain skirts show the ground through cracks; they are lit as the
        // ground they hang from.
        glUniform1f(at.backLit, d.terrain() ? 0.0f : 1.0f);
        if (d.range.count) d.mesh->draw(d.range);
        else d.mesh->draw();
        stats_.triangles += d.triangles;
    }
    glFrontFace(GL_CW);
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
            int lod = terrainLod(distance, t.cached->cell);
            IndexRange range = p.lods[static_cast<std::size_t>(lod)];
            // The detail texture only near the eye: further out its mipmaps
            // average out to the ground's own colour, and a texture read is a
            // good part of a pixel's cost in software.
            bool near = lod == 0 && distance < kDetailReach;
            // The ground is seen from above: its back faces are culled (its skirts face both ways).
            opaque_.push_back({&t.cached->mesh, model, t.color, near ? Look::Terrain : Look::FarTerrain, false,
                               static_cast<long>(range.count / 3), distance, 0, range});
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
            if (!d.terrain()) d.distance = distance(d);  // terrain patches come with theirs
    }
    // Near shapes first so the depth test spares the pixels they hide, then the
    // terrain patches, under everything, nearest first too. See-through shapes
    // from the back.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Drawable& a, const Drawable& b) {
        return a.terrain() != b.terrain() ? b.terrain() : a.distance < b.distance;
    });
    std::stable_sort(blended_.begin(), blended_.end(), [](const Drawable& a, const Drawable& b) { return a.distance > b.distance; });
}

void SceneRenderer::draw(const sc::World& world, const sc::RenderSettings& settings, int width, int height, double time,
                         const Effects* effects) {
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
    night_ = sky.night;
    // The lamp nearest the eye lights the ground.
    std::stable_sort(lamps_.begin(), lamps_.end(), [&](const Lamp& a, const Lamp& b) {
        return (a.position - view_.eye).length() < (b.position - view_.eye).length();
    });
    addTerrainPatches();
    order();

    glViewport(0, 0, width, height);
    sc::Color below = veiled(sky.horizon, sky.veil);
    glClearColor(below.r, below.g, below.b, 1);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // The world reads left-handed (x right, y up, z forward) and eye space is
    // right-handed, so triangles that wind counter-clockwise appear clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    for (GLuint p : {texturedProgram_, modelProgram_, modelTexturedProgram_, terrainProgram_, terrainLampProgram_, farTerrainProgram_,
                     waterProgram_, meshProgram_})
        setFrameUniforms(p, sky, time);
    if (meshProgram_) drawList(opaque_);
    if (!lowDetail_) drawShadows(sky);
    drawSky(sky, time);
    if (meshProgram_ && !blended_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawList(blended_);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (effects) drawParticles(*effects, sky);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace frontend
