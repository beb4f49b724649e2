#pragma once
// Draws the 3D scene the engine holds into the current framebuffer: the sky
// gradient, every enabled and visible Shape and every enabled Terrain on an
// object active in the hierarchy, through the camera camera_view picks.
//
// Shapes use their object's world position and rotation and the product of the
// local scales up the parent chain, times the shape's own size. A terrain sits
// at its object's world position, unrotated and unscaled, as Terrain::heightAt
// reads it, in patches: those outside the view are left out and far ones are
// drawn coarser. A shape with a model draws the model (ModelCache), or its
// shape when the model cannot be read.
//
// The look: ambient light from the sky above and the ground below, one
// directional light, a tone curve that keeps bright sand from burning out, a
// soft fog towards the horizon colour and the rain veil. The ground has a
// tiling detail texture near the eye (at night only where the headlights
// reach) and is darker where it is wet round water surfaces; at night the
// nearest Light (a vehicle's headlights) lights the ground ahead.
// Shapes near the eye cast shadows on the ground under them, flattened along
// the light (each pixel darkened once). Water moves and lets the ground show
// through. Opaque shapes draw nearest first and terrains after them; shapes
// with alpha below 1 are blended after the opaque ones, farthest first, then
// the particles of an Effects. A model draws as its parts: each with its
// texture, alpha mode (MASK cut out, BLEND among the see-through shapes) and
// sides; a mirroring scale keeps front faces in front. Terrain meshes are cached and rebuilt when
// their data changes. Needs a current OpenGL 3.3 core context for its whole life.
#include <cstdint>
#include <unordered_map>

#include "engine/core/handle.h"
#include "engine/render/render.h"
#include "engine/scene/world.h"
#include "frontend/render/camera_view.h"
#include "frontend/render/effects.h"
#include "frontend/render/gl_util.h"
#include "frontend/render/model_loader.h"
#include "frontend/render/sky.h"
#include "frontend/ui/ui_assets.h"

namespace frontend {

class SceneRenderer {
public:
    // Shape textures come from `textures` and models from `models`, which must
    // outlive the renderer.
    SceneRenderer(TextureCache& textures, ModelCache& models);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    struct Stats {
        int shapes = 0;
        int terrains = 0;
        int models = 0;
        int shadows = 0;
        long triangles = 0;
        bool sceneCamera = false;
    };

    // `time` (seconds) moves the water and the clouds; `effects` adds its particles.
    void draw(const sc::World& world, const sc::RenderSettings& settings, int width, int height, double time = 0,
              const Effects* effects = nullptr);
    const Stats& stats() const { return stats_; }
    const ViewSetup& lastView() const { return view_; }
    // Low detail, for slow machines: no shadows are cast.
    void setLowDetail(bool low) { lowDetail_ = low; }

private:
    enum class Look { Solid, Terrain, FarTerrain, Water };
    struct Drawable {
        const GpuMesh* mesh;
        Mat4 model;
        sc::Color color;
        Look look;
        bool twoSided;
        long triangles;
        float distance;  // from the eye, for the drawing order
        GLuint texture;  // 0: the colour alone
        IndexRange range;  // a part of the mesh; none: all of it
        GLuint picture = 0;  // a model part's own texture
        float cutoff = -1;   // a MASK part's; -1: none
        bool part = false;   // a model part drawn with its opacity (and picture)
        bool terrain() const { return look == Look::Terrain || look == Look::FarTerrain; }
    };
    struct Caster {
        const GpuMesh* mesh;
        Mat4 model;
        sc::Vec3 at;  // where it stands, for the ground under it
    };
    struct WaterBox {
        float x, z, halfX, halfZ, surface;
    };
    struct Lamp {
        sc::Vec3 position, direction;
        sc::Color color;
        float range = 0, cosCone = 1;
    };
    struct CachedTerrain {
        sc::Handle<sc::Terrain> owner;
        std::uint64_t signature = 0;
        GpuMesh mesh;
        std::vector<TerrainPatch> patches;
        float cell = 0;
        float top = 0;  // the highest sample, or 0
        bool used = false;
    };
    struct SeenTerrain {
        const CachedTerrain* cached;
        sc::Vec3 position;
        sc::Color color;
    };

    void collect(const sc::World& world, Bounds& bounds);
    void collectShape(const sc::Object& o, const sc::Shape& shape, Bounds& bounds);
    void addModelParts(const Model& model, const Drawable& whole, bool solid);
    const CachedTerrain& cachedTerrain(const sc::Terrain& t);
    GLuint textureOf(const sc::Shape& shape);
    void addTerrainPatches();
    void order();
    float groundUnder(sc::Vec3 at) const;
    void ensureSky(sc::Vec3 toSun);
    void drawSky(const SkyLook& sky, double time);
    void drawShadows(const SkyLook& sky);
    void drawParticles(const Effects& effects, const SkyLook& sky);
    void setFrameUniforms(GLuint program, const SkyLook& sky, double time);
    GLuint programFor(const Drawable& d) const;
    void drawList(const std::vector<Drawable>& list);

    TextureCache& textures_;
    ModelCache& models_;
    GLuint meshProgram_ = 0;
    GLuint texturedProgram_ = 0;
    GLuint modelProgram_ = 0;          // model parts with an opacity or a cutoff
    GLuint modelTexturedProgram_ = 0;  // and a texture
    GLuint terrainProgram_ = 0;
    GLuint terrainLampProgram_ = 0;  // at night, with a lamp
    GLuint farTerrainProgram_ = 0;   // without the detail texture
    GLuint waterProgram_ = 0;
    GLuint shadowProgram_ = 0;
    bool lowDetail_ = false;
    GLuint particleProgram_ = 0;
    GLuint skyProgram_ = 0;
    GLuint skyVao_ = 0, skyVbo_ = 0, skyEbo_ = 0;
    GLsizei skyDomeIndices_ = 0, skySunCount_ = 0, skyStarsCount_ = 0;
    GLint skySunFirst_ = 0, skyStarsFirst_ = 0;
    sc::Vec3 skySun_;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    GLuint detailTexture_ = 0, skyTexture_ = 0;
    GpuMesh shapes_[5];
    long shapeTriangles_[5] = {};
    std::unordered_map<const sc::Terrain*, CachedTerrain> terrains_;
    std::vector<Drawable> opaque_, blended_;
    std::vector<SeenTerrain> terrainsSeen_;
    std::vector<const sc::Terrain*> grounds_;
    std::vector<Caster> casters_;
    std::vector<WaterBox> water_;
    std::vector<Lamp> lamps_;
    bool night_ = false;
    ViewSetup view_;
    Stats stats_;
};

}  // namespace frontend
