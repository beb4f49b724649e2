#pragma once
// Draws the 3D scene the engine holds into the current framebuffer: the sky
// gradient, every enabled and visible Shape and every enabled Terrain on an
// object active in the hierarchy, through the camera camera_view picks.
//
// Shapes use their object's world position and rotation and the product of the
// local scales up the parent chain, times the shape's own size. A terrain sits
// at its object's world position, unrotated and unscaled, as Terrain::heightAt
// reads it, in patches: those outside the view are left out and far ones are
// drawn coarser. Lighting: the ambient light plus one directional light, a soft fog
// towards the horizon colour, the rain veil, and faint grid lines every few
// metres on terrains and planes so motion over flat ground reads. Opaque shapes
// draw nearest first and terrains after them; shapes with alpha below 1 are
// blended after the opaque ones, farthest first. Terrain meshes are cached and rebuilt when their data changes.
// Needs a current OpenGL 3.3 core context for its whole life.
#include <cstdint>
#include <unordered_map>

#include "engine/core/handle.h"
#include "engine/render/render.h"
#include "engine/scene/world.h"
#include "frontend/camera_view.h"
#include "frontend/gl_util.h"
#include "frontend/sky.h"
#include "frontend/ui_assets.h"

namespace frontend {

class SceneRenderer {
public:
    // Shape textures come from `textures`, which must outlive the renderer.
    explicit SceneRenderer(TextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    struct Stats {
        int shapes = 0;
        int terrains = 0;
        long triangles = 0;
        bool sceneCamera = false;
    };

    void draw(const sc::World& world, const sc::RenderSettings& settings, int width, int height);
    const Stats& stats() const { return stats_; }
    const ViewSetup& lastView() const { return view_; }

private:
    struct Drawable {
        const GpuMesh* mesh;
        Mat4 model;
        sc::Color color;
        bool grid;
        bool twoSided;
        long triangles;
        bool terrain;
        float distance;  // from the eye, for the drawing order
        GLuint texture;  // 0: the colour alone
        IndexRange range;  // a part of the mesh; none: all of it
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
    const CachedTerrain& cachedTerrain(const sc::Terrain& t);
    GLuint textureOf(const sc::Shape& shape);
    void addTerrainPatches();
    void order();
    void drawSky(const SkyLook& sky);
    void setFrameUniforms(GLuint program, const SkyLook& sky);
    void drawList(const std::vector<Drawable>& list);

    TextureCache& textures_;
    GLuint meshProgram_ = 0;
    GLuint texturedProgram_ = 0;
    GLuint skyProgram_ = 0;
    GLuint skyVao_ = 0;
    GpuMesh shapes_[5];
    long shapeTriangles_[5] = {};
    std::unordered_map<const sc::Terrain*, CachedTerrain> terrains_;
    std::vector<Drawable> opaque_, blended_;
    std::vector<SeenTerrain> terrainsSeen_;
    ViewSetup view_;
    Stats stats_;
};

}  // namespace frontend
