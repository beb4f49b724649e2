// The CPU meshes: unit shapes fill their box with outward normals and a
// winding that agrees with them; terrain grids follow their heights.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "frontend/render/mesh_builder.h"

namespace {

using frontend::MeshData;
using sc::Vec3;

Vec3 pos(const frontend::Vertex& v) { return {v.px, v.py, v.pz}; }
Vec3 nrm(const frontend::Vertex& v) { return {v.nx, v.ny, v.nz}; }

struct Extent {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

Extent extent(const MeshData& m) {
    Extent e;
    for (const auto& v : m.vertices) {
        e.lo = {std::min(e.lo.x, v.px), std::min(e.lo.y, v.py), std::min(e.lo.z, v.pz)};
        e.hi = {std::max(e.hi.x, v.px), std::max(e.hi.y, v.py), std::max(e.hi.z, v.pz)};
    }
    return e;
}

// Every triangle with an area winds counter-clockwise around its vertices' normals.
void expectConsistentWinding(const MeshData& m, const char* what) {
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    int checked = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        Vec3 face = Vec3::cross(pos(b) - pos(a), pos(c) - pos(a));
        if (face.length() < 1e-7f) continue;  // the sphere's poles
        Vec3 n = nrm(a) + nrm(b) + nrm(c);
        EXPECT_GT(Vec3::dot(face, n), 0) << what << " triangle " << t / 3;
        ++checked;
    }
    EXPECT_GT(checked, 0) << what;
}

TEST(UnitShapes, FillTheirBoxWithUnitNormalsAndOutwardWinding) {
    struct Case {
        sc::ShapeKind kind;
        const char* name;
        Vec3 lo, hi;
    };
    const Case cases[] = {
        {sc::ShapeKind::Box, "box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {sc::ShapeKind::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {sc::ShapeKind::Cylinder, "cylinder", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {sc::ShapeKind::Plane, "plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
        {sc::ShapeKind::Arrow, "arrow", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        MeshData m = frontend::unitShape(c.kind);
        ASSERT_FALSE(m.vertices.empty()) << c.name;
        Extent e = extent(m);
        const float eps = 0.02f;  // round shapes reach their box only at sample points
        EXPECT_NEAR(e.lo.x, c.lo.x, eps) << c.name;
        EXPECT_NEAR(e.lo.y, c.lo.y, eps) << c.name;
        EXPECT_NEAR(e.lo.z, c.lo.z, eps) << c.name;
        EXPECT_NEAR(e.hi.x, c.hi.x, eps) << c.name;
        EXPECT_NEAR(e.hi.y, c.hi.y, eps) << c.name;
        EXPECT_NEAR(e.hi.z, c.hi.z, eps) << c.name;
        for (const auto& v : m.vertices) EXPECT_NEAR(nrm(v).length(), 1.0f, 1e-4f) << c.name;
        for (auto i : m.indices) ASSERT_LT(i, m.vertices.size()) << c.name;
        expectConsistentWinding(m, c.name);
    }
}

TEST(UnitShapes, CylinderStandsOnYAndArrowPointsAlongZ) {
    MeshData cyl = frontend::unitShape(sc::ShapeKind::Cylinder);
    for (const auto& v : cyl.vertices) EXPECT_LE(std::hypot(v.px, v.pz), 0.5f + 1e-4f);  // round in x-z
    MeshData arrow = frontend::unitShape(sc::ShapeKind::Arrow);
    // Only the tip reaches z = 0.5, on the axis; the back end is the narrow shaft.
    for (const auto& v : arrow.vertices) {
        if (v.pz > 0.499f) {
            EXPECT_NEAR(std::hypot(v.px, v.py), 0.0f, 1e-4f);
        }
        if (v.pz < -0.499f) {
            EXPECT_LT(std::max(std::fabs(v.px), std::fabs(v.py)), 0.2f);
        }
    }
}

// Components are not copyable; each test fills its own.
void fill(sc::Terrain& t, int columns, int rows, Vec3 size, std::vector<float> heights) {
    t.columns = columns;
    t.rows = rows;
    t.size = size;
    t.heights = std::move(heights);
}

TEST(TerrainMesh, FollowsTheGridAndItsHeights) {
    // 3 columns along x, 2 rows along z over 20 x 10 m; row-major heights.
    sc::Terrain t;
    fill(t, 3, 2, {20, 0, 10}, {0, 1, 2, 3, 4, 5});
    frontend::TerrainMesh tm = frontend::terrainMesh(t);
    const MeshData& m = tm.mesh;
    ASSERT_EQ(m.vertices.size(), 6u) << "one patch: no skirts";
    ASSERT_EQ(tm.patches.size(), 1u);
    EXPECT_EQ(tm.patches[0].lods[0].count, 2u * 2u * 3u);
    EXPECT_FLOAT_EQ(tm.cell, 10);
    auto v = [&](int c, int r) { return pos(m.vertices[static_cast<std::size_t>(r * 3 + c)]); };
    EXPECT_EQ(v(0, 0), (Vec3{-10, 0, -5}));
    EXPECT_EQ(v(2, 0), (Vec3{10, 2, -5}));
    EXPECT_EQ(v(1, 1), (Vec3{0, 4, 5}));
    expectConsistentWinding(m, "terrain");
    for (const auto& vert : m.vertices) EXPECT_GT(vert.ny, 0) << "normals point up";
}

TEST(TerrainMesh, SlopeNormalsLeanAwayFromTheRise) {
    // Rises 0.5 m per metre along +x: the normal is (-0.5, 1, 0) normalised.
    sc::Terrain t;
    fill(t, 5, 3, {4, 0, 2}, {0, 0.5f, 1, 1.5f, 2, 0, 0.5f, 1, 1.5f, 2, 0, 0.5f, 1, 1.5f, 2});
    MeshData m = frontend::terrainMesh(t).mesh;
    Vec3 want = Vec3{-0.5f, 1, 0}.normalized();
    for (const auto& vert : m.vertices) {
        EXPECT_NEAR(vert.nx, want.x, 1e-4f);
        EXPECT_NEAR(vert.ny, want.y, 1e-4f);
        EXPECT_NEAR(vert.nz, want.z, 1e-4f);
    }
}

TEST(TerrainMesh, BadGridsAreEmptyAndMissingHeightsAreFlat) {
    struct Bad {
        int columns, rows;
        Vec3 size;
    };
    for (const Bad& b : {Bad{1, 5, {10, 0, 10}}, Bad{5, 1, {10, 0, 10}}, Bad{2, 2, {0, 0, 10}}, Bad{2, 2, {10, 0, -1}}}) {
        sc::Terrain t;
        fill(t, b.columns, b.rows, b.size, {});
        frontend::TerrainMesh tm = frontend::terrainMesh(t);
        EXPECT_TRUE(tm.mesh.vertices.empty()) << b.columns << "x" << b.rows;
        EXPECT_TRUE(tm.patches.empty());
    }
    sc::Terrain t;
    fill(t, 2, 2, {10, 0, 10}, {3});  // three heights short
    MeshData m = frontend::terrainMesh(t).mesh;
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0].py, 3);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(m.vertices[i].py, 0);
}

TEST(TerrainMesh, VeryFineGridsAreDrawnCoarserButKeepTheirEdges) {
    sc::Terrain t;
    fill(t, 1000, 3, {100, 0, 10}, std::vector<float>(3000, 1.0f));
    frontend::TerrainMesh tm = frontend::terrainMesh(t);
    EXPECT_LE(tm.gridColumns, 257);
    EXPECT_GE(tm.gridColumns, 200);
    EXPECT_EQ(tm.gridRows, 2) << "the first row and the last";
    MeshData grid;
    grid.vertices.assign(tm.mesh.vertices.begin(), tm.mesh.vertices.begin() + tm.gridColumns * tm.gridRows);
    std::size_t firstRow = 0;
    for (const auto& v : grid.vertices) firstRow += v.pz == -5.0f;
    EXPECT_EQ(firstRow, static_cast<std::size_t>(tm.gridColumns)) << "whole rows";
    Extent e = extent(grid);
    EXPECT_FLOAT_EQ(e.lo.x, -50);
    EXPECT_FLOAT_EQ(e.hi.x, 50) << "the last column is kept";
    EXPECT_FLOAT_EQ(e.lo.z, -5);
    EXPECT_FLOAT_EQ(e.hi.z, 5) << "and the last row";
}

// A 64 x 48-cell grid (four patches by three) of bumpy ground.
void bumpy(sc::Terrain& t) {
    std::vector<float> h;
    for (int r = 0; r < 49; ++r)
        for (int c = 0; c < 65; ++c) h.push_back(3 * std::sin(static_cast<float>(c) * 0.7f) * std::cos(static_cast<float>(r) * 0.45f) + 0.1f * static_cast<float>(c));
    fill(t, 65, 49, {128, 0, 96}, std::move(h));
}

TEST(TerrainMesh, EveryLevelOfDetailCoversEachPatchOnce) {
    sc::Terrain t;
    bumpy(t);
    frontend::TerrainMesh tm = frontend::terrainMesh(t);
    ASSERT_EQ(tm.patches.size(), 12u);
    const auto gridVertices = static_cast<std::uint32_t>(tm.gridColumns * tm.gridRows);
    for (int lod = 0; lod < frontend::kTerrainLods; ++lod) {
        double area = 0;
        std::size_t cells = 0;
        MeshData surface;  // the grid triangles of this level, skirts left out
        surface.vertices = tm.mesh.vertices;
        for (const frontend::TerrainPatch& p : tm.patches) {
            const frontend::IndexRange& r = p.lods[static_cast<std::size_t>(lod)];
            ASSERT_LE(r.first + r.count, tm.mesh.indices.size());
            for (std::uint32_t i = r.first; i < r.first + r.count; i += 3) {
                const std::uint32_t* tri = &tm.mesh.indices[i];
                if (tri[0] >= gridVertices || tri[1] >= gridVertices || tri[2] >= gridVertices) continue;  // a skirt
                surface.indices.insert(surface.indices.end(), tri, tri + 3);
                for (int k = 0; k < 3; ++k) {
                    Vec3 v = pos(tm.mesh.vertices[tri[k]]);
                    EXPECT_TRUE(v.x >= p.lo.x && v.x <= p.hi.x && v.z >= p.lo.z && v.z <= p.hi.z && v.y >= p.lo.y && v.y <= p.hi.y)
                        << "level " << lod << ": a triangle outside its patch";
                }
                Vec3 a = pos(tm.mesh.vertices[tri[0]]), b = pos(tm.mesh.vertices[tri[1]]), c = pos(tm.mesh.vertices[tri[2]]);
                area += 0.5 * std::fabs(static_cast<double>((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)));
                ++cells;
            }
        }
        EXPECT_NEAR(area, 128.0 * 96.0, 1e-2) << "level " << lod << " covers the ground exactly once";
        EXPECT_EQ(cells, 2u * (64u >> lod) * (48u >> lod)) << "level " << lod;
        expectConsistentWinding(surface, "terrain patches");
    }
}

// The lowest a skirt's bottom edge comes at each of the grid's full-resolution
// samples along it, over every patch and level of detail: key (column, row).
std::map<std::pair<int, int>, float> skirtBottoms(const frontend::TerrainMesh& tm, const sc::Terrain& t) {
    const auto gridVertices = static_cast<std::uint32_t>(tm.gridColumns * tm.gridRows);
    const float dx = t.size.x / static_cast<float>(t.columns - 1), dz = t.size.z / static_cast<float>(t.rows - 1);
    std::map<std::pair<int, int>, float> lowest;
    auto note = [&](Vec3 p) {
        std::pair<int, int> at{static_cast<int>(std::lround((p.x + t.size.x / 2) / dx)), static_cast<int>(std::lround((p.z + t.size.z / 2) / dz))};
        auto [it, fresh] = lowest.try_emplace(at, p.y);
        if (!fresh) it->second = std::max(it->second, p.y);  // the shallowest skirt there is the one that must reach
    };
    for (const frontend::TerrainPatch& patch : tm.patches) {
        for (const frontend::IndexRange& r : patch.lods) {
            for (std::uint32_t i = r.first; i < r.first + r.count; i += 3) {
                std::vector<Vec3> bottom;
                for (int k = 0; k < 3; ++k)
                    if (tm.mesh.indices[i + k] >= gridVertices) bottom.push_back(pos(tm.mesh.vertices[tm.mesh.indices[i + k]]));
                if (bottom.size() != 2) continue;
                // The bottom edge between two skirt vertices, at every sample it passes.
                float length = (bottom[1] - bottom[0]).length();
                int steps = static_cast<int>(std::lround(length / std::min(dx, dz)));
                for (int s = 0; s <= steps; ++s) note(bottom[0] + (bottom[1] - bottom[0]) * (static_cast<float>(s) / static_cast<float>(std::max(steps, 1))));
            }
        }
    }
    return lowest;
}

// A patch edge at a level of detail: the line through every 2^lod-th sample.
float edgeAtLevel(const sc::Terrain& t, int c, int r, bool alongX, int lod) {
    const int step = 1 << lod, i = alongX ? c : r, last = (alongX ? t.columns : t.rows) - 1;
    const int a = std::min(i / step * step, last), b = std::min(a + step, last);
    auto h = [&](int k) { return alongX ? t.sample(k, r) : t.sample(c, k); };
    return a == b ? h(a) : h(a) + (h(b) - h(a)) * static_cast<float>(i - a) / static_cast<float>(b - a);
}

TEST(TerrainMesh, SkirtsFillEveryCrackBetweenLevelsOfDetail) {
    sc::Terrain t;
    bumpy(t);
    frontend::TerrainMesh tm = frontend::terrainMesh(t);
    auto bottoms = skirtBottoms(tm, t);
    ASSERT_FALSE(bottoms.empty());
    for (auto [at, bottom] : bottoms) {
        auto [c, r] = at;
        bool innerColumn = c % frontend::kTerrainPatchCells == 0 && c > 0 && c < t.columns - 1;
        bool innerRow = r % frontend::kTerrainPatchCells == 0 && r > 0 && r < t.rows - 1;
        ASSERT_TRUE(innerColumn || innerRow) << "skirts only where patches meet: " << c << ", " << r;
        // Whatever level the neighbour is drawn at, the skirt reaches below its edge.
        for (int lod = 0; lod < frontend::kTerrainLods; ++lod) {
            if (innerRow) {
                EXPECT_LT(bottom, edgeAtLevel(t, c, r, true, lod)) << c << ", " << r << " level " << lod;
            }
            if (innerColumn) {
                EXPECT_LT(bottom, edgeAtLevel(t, c, r, false, lod)) << c << ", " << r << " level " << lod;
            }
        }
    }
}

TEST(TerrainMesh, SkirtsAreNoDeeperThanTheCracksTheyFill) {
    // A steep, even slope: every level of detail draws the same edges, so the
    // skirts only need a small margin however much a patch rises.
    sc::Terrain t;
    std::vector<float> h;
    for (int r = 0; r < 49; ++r)
        for (int c = 0; c < 65; ++c) h.push_back(0.5f * static_cast<float>(c) + 0.25f * static_cast<float>(r));
    fill(t, 65, 49, {128, 0, 96}, std::move(h));
    frontend::TerrainMesh tm = frontend::terrainMesh(t);
    auto bottoms = skirtBottoms(tm, t);
    ASSERT_FALSE(bottoms.empty());
    for (auto [at, bottom] : bottoms) {
        float ground = t.sample(at.first, at.second);
        EXPECT_LT(bottom, ground);
        EXPECT_GT(bottom, ground - 0.25f) << "a patch rising 12 m needs no 12 m skirt: " << at.first << ", " << at.second;
    }
}

TEST(TerrainMesh, FarPatchesAreCoarser) {
    struct Case {
        float distance;
        int lod;
    };
    for (Case c : {Case{0, 0}, Case{95.9f, 0}, Case{96, 1}, Case{223.9f, 1}, Case{224, 2}, Case{5000, 2}})
        EXPECT_EQ(frontend::terrainLod(c.distance, 4), c.lod) << c.distance;
}

// The ground's own colours: lighter on top, darker low down, browner and darker where steep.
TEST(TerrainMesh, GroundColourFollowsHeightAndSlope) {
    sc::Terrain t;
    // A flat low strip (x 0..4), a steep wall (x 4..6) and a flat high strip (x 6..10), 11 x 3 samples 1 m apart.
    std::vector<float> h;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c <= 10; ++c) h.push_back(c <= 4 ? 0.0f : c >= 6 ? 6.0f : 3.0f * static_cast<float>(c - 4));
    fill(t, 11, 3, {10, 0, 2}, h);
    t.color = {0.8f, 0.6f, 0.4f, 1};
    frontend::TerrainMesh m = frontend::terrainMesh(t);
    auto vertexAt = [&](int c) { return m.mesh.vertices[static_cast<std::size_t>(m.gridColumns + c)]; };  // the middle row
    auto low = vertexAt(1), steep = vertexAt(5), high = vertexAt(9);
    for (const auto& v : {low, steep, high}) EXPECT_EQ(v.ca, frontend::kOwnColour);
    EXPECT_GT(high.cg, low.cg) << "lighter up high";
    EXPECT_LT(steep.cr, (low.cr + high.cr) / 2) << "darker on the slope";
    EXPECT_GT(steep.cr / steep.cg, low.cr / low.cg) << "and browner";
}

TEST(TerrainSignature, ChangesWithWhatTheMeshReads) {
    sc::Terrain t;
    fill(t, 3, 3, {10, 0, 10}, std::vector<float>(9, 0.0f));
    auto base = frontend::terrainSignature(t);
    EXPECT_EQ(frontend::terrainSignature(t), base);
    t.heights[4] = 0.25f;
    EXPECT_NE(frontend::terrainSignature(t), base);
    t.heights[4] = 0;
    EXPECT_EQ(frontend::terrainSignature(t), base);
    t.size.x = 11;
    EXPECT_NE(frontend::terrainSignature(t), base);
    t.size.x = 10;
    t.color = {1, 0, 0, 1};  // the ground's colours are worked out into the vertices
    EXPECT_NE(frontend::terrainSignature(t), base);
}

}  // namespace
