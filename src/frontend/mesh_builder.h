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
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render.h"

namespace frontend {

struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
};

MeshData unitShape(sc::ShapeKind kind);

// The terrain's grid in the object's local space: `columns` samples along x,
// `rows` along z, spread over size.x by size.z metres and centred on the
// origin, with the heights as y. Fewer than 2 x 2 samples (or a zero size)
// gives an empty mesh; missing heights read as 0, as Terrain::sample does.
MeshData terrainMesh(const sc::Terrain& terrain);

// A cheap fingerprint of everything terrainMesh() reads, to know when to rebuild.
std::uint64_t terrainSignature(const sc::Terrain& terrain);

}  // namespace frontend
