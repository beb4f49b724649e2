#pragma once
// CPU-side meshes for what the renderer draws: the unit shapes of sc::Shape and
// terrain height grids. Plain vertex and index lists, no graphics calls, so the
// geometry can be checked without a display.
//
// Unit shapes fill the box [-0.5, 0.5]^3 (a shape's `size` and its object's
// scale stretch them): a box, a sphere, a cylinder along Y, a plane in XZ at
// y = 0 and an arrow pointing along +Z (a shaft and a head). Normals are unit
// length and point out of the surface. Triangles wind counter-clockwise seen
// from outside in a right-handed reading of the axes.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render.h"

namespace frontend {

// A vertex's colour: `ca` says how the colour is used. kPaint takes the
// colour (or texture) of the shape being drawn, kOwnColour lights r, g, b, and
// kGlow shows r, g, b unlit (lamps).
constexpr float kPaint = 0, kOwnColour = 1, kGlow = 2;

// Models add a texture coordinate, a glow added to the lit colour (emissive)
// and an opacity; the unit shapes and the terrain leave them at none.
struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    float cr = 1, cg = 1, cb = 1, ca = kPaint;
    float u = 0, v = 0;
    float er = 0, eg = 0, eb = 0, opacity = 1;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
};

MeshData unitShape(sc::ShapeKind kind);

// A run of triangles in MeshData::indices.
struct IndexRange {
    std::uint32_t first = 0, count = 0;  // in indices
};

// Terrain is drawn in square patches of up to kTerrainPatchCells cells a side,
// each at one of kTerrainLods levels of detail: every cell, every 2nd or every
// 4th sample line (a patch's own edges are always kept). Where two patches at
// different levels meet, their edge lines differ; every patch edge inside the
// terrain hangs a skirt, facing both ways, down by the most its levels can
// differ along that edge (and a little more), which fills the gap. Deeper
// skirts would cost pixels: hidden as they are, each is still rasterised.
constexpr int kTerrainPatchCells = 16;
constexpr int kTerrainLods = 3;

struct TerrainPatch {
    sc::Vec3 lo, hi;  // bounds in the terrain's local space, skirts left out
    std::array<IndexRange, kTerrainLods> lods;  // the patch's triangles and its skirts at each level
};

struct TerrainMesh {
    // The grid's vertices first, row-major (gridColumns along x, gridRows along
    // z), then the skirts' lowered copies of the patch edges.
    MeshData mesh;
    int gridColumns = 0, gridRows = 0;
    float cell = 0;  // the longer side of a drawn cell, metres
    std::vector<TerrainPatch> patches;
};

// The terrain's grid in the object's local space: `columns` samples along x,
// `rows` along z, spread over size.x by size.z metres and centred on the
// origin, with the heights as y. Its vertices carry their own colour
// (kOwnColour): the terrain's colour, lighter high up, darker low down and
// rock-brown on steep slopes. Fewer than 2 x 2 samples (or a zero size)
// gives an empty mesh; missing heights read as 0, as Terrain::sample does.
TerrainMesh terrainMesh(const sc::Terrain& terrain);

// The level of detail for a patch whose nearest point is `distance` metres
// from the eye: every cell nearby, coarser from 24 and 56 cells away.
int terrainLod(float distance, float cell);

// A cheap fingerprint of everything terrainMesh() reads, to know when to rebuild.
std::uint64_t terrainSignature(const sc::Terrain& terrain);

}  // namespace frontend
