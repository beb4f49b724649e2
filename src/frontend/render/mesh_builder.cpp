#include "frontend/render/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace frontend {

using sc::Vec3;

namespace {

void addVertex(MeshData& m, Vec3 p, Vec3 n) {
    Vec3 u = n.normalized();
    m.vertices.push_back({p.x, p.y, p.z, u.x, u.y, u.z});
}

std::uint32_t base(const MeshData& m) { return static_cast<std::uint32_t>(m.vertices.size()); }

// A flat quad a, b, c, d (counter-clockwise seen from the side `n` points to).
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    std::uint32_t i = base(m);
    for (Vec3 p : {a, b, c, d}) addVertex(m, p, n);
    m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void addBox(MeshData& m, Vec3 lo, Vec3 hi) {
    // +X, -X, +Y, -Y, +Z, -Z
    addQuad(m, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {1, 0, 0});
    addQuad(m, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {-1, 0, 0});
    addQuad(m, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 1, 0});
    addQuad(m, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -1, 0});
    addQuad(m, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 0, 1});
    addQuad(m, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {0, 0, -1});
}

void addSphere(MeshData& m, int stacks, int slices) {
    std::uint32_t b = base(m);
    for (int i = 0; i <= stacks; ++i) {
        float phi = sc::kPi * static_cast<float>(i) / static_cast<float>(stacks);  // 0 at the top
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * sc::kPi * static_cast<float>(j) / static_cast<float>(slices);
            Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), -std::sin(phi) * std::sin(theta)};
            addVertex(m, n * 0.5f, n);
        }
    }
    auto at = [&](int i, int j) { return b + static_cast<std::uint32_t>(i * (slices + 1) + j); };
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
}

// A closed tube around `axis` (unit Z here) from z0 to z1 with radii r0 at z0
// and r1 at z1, with caps; used for the cylinder (turned onto Y) and the arrow.
void addFrustumZ(MeshData& m, float z0, float z1, float r0, float r1, int slices) {
    float slope = (r0 - r1) / (z1 - z0);
    std::uint32_t b = base(m);
    for (int j = 0; j <= slices; ++j) {
        float t = 2 * sc::kPi * static_cast<float>(j) / static_cast<float>(slices);
        float c = std::cos(t), s = std::sin(t);
        Vec3 n{c, s, slope};
        addVertex(m, {r0 * c, r0 * s, z0}, n);
        addVertex(m, {r1 * c, r1 * s, z1}, n);
    }
    for (int j = 0; j < slices; ++j) {
        std::uint32_t a = b + static_cast<std::uint32_t>(2 * j);
        m.indices.insert(m.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    auto cap = [&](float z, float r, float nz) {
        if (r <= 0) return;
        std::uint32_t centre = base(m);
        addVertex(m, {0, 0, z}, {0, 0, nz});
        for (int j = 0; j <= slices; ++j) {
            float t = 2 * sc::kPi * static_cast<float>(j) / static_cast<float>(slices);
            addVertex(m, {r * std::cos(t), r * std::sin(t), z}, {0, 0, nz});
        }
        for (int j = 0; j < slices; ++j) {
            std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(j);
            if (nz > 0) m.indices.insert(m.indices.end(), {centre, a, a + 1});
            else m.indices.insert(m.indices.end(), {centre, a + 1, a});
        }
    };
    cap(z0, r0, -1);
    cap(z1, r1, 1);
}

// (x, y, z) -> (x, z, -y): turns a mesh built along +Z onto +Y, keeping its winding.
void zToY(MeshData& m, std::size_t from) {
    for (std::size_t i = from; i < m.vertices.size(); ++i) {
        Vertex& v = m.vertices[i];
        v = {v.px, v.pz, -v.py, v.nx, v.nz, -v.ny};
    }
}

}  // namespace

MeshData unitShape(sc::ShapeKind kind) {
    MeshData m;
    switch (kind) {
        case sc::ShapeKind::Box: addBox(m, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}); break;
        case sc::ShapeKind::Sphere: addSphere(m, 16, 24); break;
        case sc::ShapeKind::Cylinder:
            addFrustumZ(m, -0.5f, 0.5f, 0.5f, 0.5f, 24);
            zToY(m, 0);
            break;
        case sc::ShapeKind::Plane:
            addQuad(m, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
            break;
        case sc::ShapeKind::Arrow:
            // A square shaft over the back 60 %, a cone head over the front 40 %.
            addBox(m, {-0.12f, -0.12f, -0.5f}, {0.12f, 0.12f, 0.1f});
            addFrustumZ(m, 0.1f, 0.5f, 0.5f, 0.0f, 16);
            break;
    }
    return m;
}

namespace {

// The sample lines kept at `step` from `first` to `last`, both always kept.
std::vector<int> keptLines(int first, int last, int step) {
    std::vector<int> out;
    for (int i = first; i < last; i += step) out.push_back(i);
    out.push_back(last);
    return out;
}

// The ground's colour by height and slope: the terrain's colour, lighter on
// the tops and darker in the hollows, turning to bare rock-brown where it is steep.
void shadeTerrain(MeshData& m, sc::Color base) {
    if (m.vertices.empty()) return;
    float lo = m.vertices.front().py, hi = lo;
    for (const Vertex& v : m.vertices) lo = std::min(lo, v.py), hi = std::max(hi, v.py);
    const float range = std::max(hi - lo, 1e-3f);
    for (Vertex& v : m.vertices) {
        float height = (v.py - lo) / range;
        float slope = 1.0f - std::clamp(v.ny, 0.0f, 1.0f);
        float rock = std::clamp((slope - 0.03f) / 0.12f, 0.0f, 1.0f);
        float light = 0.86f + 0.22f * height;
        v.cr = base.r * light * (1 - rock * 0.28f);
        v.cg = base.g * light * (1 - rock * 0.32f);
        v.cb = base.b * light * (1 - rock * 0.30f);
        v.ca = kOwnColour;
    }
}

// How far apart two levels of detail of one patch edge can lie: the edge at
// each level is the line through its kept samples, so two levels differ by at
// most the largest gap between any level and the samples themselves. `height`
// gives the sample on the edge's line i, for i in [from, to].
template <typename Height>
float edgeGap(const Height& height, int from, int to) {
    float gap = 0;
    for (int lod = 1; lod < kTerrainLods; ++lod) {
        std::vector<int> kept = keptLines(from, to, 1 << lod);
        for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
            const int a = kept[k], b = kept[k + 1];
            for (int i = a + 1; i < b; ++i) {
                float t = static_cast<float>(i - a) / static_cast<float>(b - a);
                gap = std::max(gap, std::fabs(height(a) + (height(b) - height(a)) * t - height(i)));
            }
        }
    }
    return gap;
}

// The terrain's samples as kept at a step: kept columns and rows, where each
// lies, and its vertex in the mesh (row by row).
struct TerrainGrid {
    const sc::Terrain& t;
    std::vector<int> cols, rows;
    float dx = 0, dz = 0;
    int w = 0, h = 0;

    Vec3 pos(int c, int r) const {
        return Vec3{-t.size.x / 2 + dx * static_cast<float>(c), t.sample(c, r), -t.size.z / 2 + dz * static_cast<float>(r)};
    }
    std::uint32_t at(int c, int r) const { return static_cast<std::uint32_t>(r * w + c); }
};

void addGridVertices(MeshData& m, const TerrainGrid& g) {
    const sc::Terrain& t = g.t;
    m.vertices.reserve(g.cols.size() * g.rows.size());
    for (int r : g.rows) {
        for (int c : g.cols) {
            // Central differences over the full-resolution samples.
            int c0 = std::max(0, c - 1), c1 = std::min(t.columns - 1, c + 1);
            int r0 = std::max(0, r - 1), r1 = std::min(t.rows - 1, r + 1);
            float sx = (t.sample(c1, r) - t.sample(c0, r)) / (g.dx * static_cast<float>(c1 - c0));
            float sz = (t.sample(c, r1) - t.sample(c, r0)) / (g.dz * static_cast<float>(r1 - r0));
            addVertex(m, g.pos(c, r), {-sx, 1, -sz});
        }
    }
}

// A patch: grid cells [pc, c1] x [pr, r1] (kept lines).
struct PatchCells {
    int pc, pr, c1, r1;
};

void boundPatch(TerrainPatch& patch, const MeshData& m, const TerrainGrid& g, const PatchCells& p) {
    patch.lo = patch.hi = g.pos(g.cols[static_cast<std::size_t>(p.pc)], g.rows[static_cast<std::size_t>(p.pr)]);
    for (int r = p.pr; r <= p.r1; ++r) {
        for (int c = p.pc; c <= p.c1; ++c) {
            const Vertex& v = m.vertices[g.at(c, r)];
            patch.lo = {std::min(patch.lo.x, v.px), std::min(patch.lo.y, v.py), std::min(patch.lo.z, v.pz)};
            patch.hi = {std::max(patch.hi.x, v.px), std::max(patch.hi.y, v.py), std::max(patch.hi.z, v.pz)};
        }
    }
}

// A skirt below the edge through `line` (grid vertices in order), facing both
// ways: the crack it fills may be seen from either side, and the ground itself
// is drawn with its back faces culled.
void addSkirt(MeshData& m, const std::vector<std::uint32_t>& line, float drop) {
    std::uint32_t first = base(m);
    for (std::uint32_t i : line) {
        Vertex v = m.vertices[i];
        v.py -= drop;
        m.vertices.push_back(v);
    }
    for (std::uint32_t k = 0; k + 1 < line.size(); ++k) {
        std::uint32_t a = line[k], b = line[k + 1], la = first + k, lb = first + k + 1;
        m.indices.insert(m.indices.end(), {a, la, lb, a, lb, b, a, lb, la, a, b, lb});
    }
}

// How deep each edge's skirt hangs, the same at every level: the top edge (row
// pr), bottom (r1), left (column pc) and right (c1).
std::array<float, 4> skirtDrops(const MeshData& m, const TerrainGrid& g, const PatchCells& p, float cell) {
    auto drop = [&](bool along, int fixed, int from, int to) {
        auto height = [&](int i) { return m.vertices[along ? g.at(i, fixed) : g.at(fixed, i)].py; };
        return edgeGap(height, from, to) + 0.02f * cell + 0.05f;
    };
    return {drop(true, p.pr, p.pc, p.c1), drop(true, p.r1, p.pc, p.c1), drop(false, p.pc, p.pr, p.r1), drop(false, p.c1, p.pr, p.r1)};
}

// One level of detail of a patch: its cells at the level's step, then skirts on
// the edges a neighbouring patch shares.
IndexRange addPatchLevel(MeshData& m, const TerrainGrid& g, const PatchCells& p, int lod, const std::array<float, 4>& drops) {
    IndexRange range;
    range.first = static_cast<std::uint32_t>(m.indices.size());
    std::vector<int> cs = keptLines(p.pc, p.c1, 1 << lod), rs = keptLines(p.pr, p.r1, 1 << lod);
    for (std::size_t r = 0; r + 1 < rs.size(); ++r) {
        for (std::size_t c = 0; c + 1 < cs.size(); ++c) {
            std::uint32_t a = g.at(cs[c], rs[r]), b = g.at(cs[c + 1], rs[r]), d = g.at(cs[c], rs[r + 1]), e = g.at(cs[c + 1], rs[r + 1]);
            // a, d, e and a, e, b wind counter-clockwise seen from above.
            m.indices.insert(m.indices.end(), {a, d, e, a, e, b});
        }
    }
    std::vector<std::uint32_t> line;
    auto edge = [&](bool along, int fixed, const std::vector<int>& lines, float depth) {
        line.clear();
        for (int i : lines) line.push_back(along ? g.at(i, fixed) : g.at(fixed, i));
        addSkirt(m, line, depth);
    };
    if (p.pr > 0) edge(true, p.pr, cs, drops[0]);
    if (p.r1 < g.h - 1) edge(true, p.r1, cs, drops[1]);
    if (p.pc > 0) edge(false, p.pc, rs, drops[2]);
    if (p.c1 < g.w - 1) edge(false, p.c1, rs, drops[3]);
    range.count = static_cast<std::uint32_t>(m.indices.size()) - range.first;
    return range;
}

}  // namespace

TerrainMesh terrainMesh(const sc::Terrain& t) {
    TerrainMesh out;
    if (t.columns < 2 || t.rows < 2 || !(t.size.x > 0) || !(t.size.z > 0)) return out;
    // Very fine grids are drawn at a coarser step; 256 cells a side are plenty on screen.
    int step = std::max(1, (std::max(t.columns, t.rows) + 255) / 256);
    TerrainGrid g{t, keptLines(0, t.columns - 1, step), keptLines(0, t.rows - 1, step)};
    g.dx = t.size.x / static_cast<float>(t.columns - 1);
    g.dz = t.size.z / static_cast<float>(t.rows - 1);
    g.w = static_cast<int>(g.cols.size());
    g.h = static_cast<int>(g.rows.size());
    MeshData& m = out.mesh;
    addGridVertices(m, g);
    shadeTerrain(m, t.color);
    out.gridColumns = g.w;
    out.gridRows = g.h;
    out.cell = std::max(g.dx, g.dz) * static_cast<float>(step);
    for (int pr = 0; pr + 1 < g.h; pr += kTerrainPatchCells) {
        for (int pc = 0; pc + 1 < g.w; pc += kTerrainPatchCells) {
            const PatchCells p{pc, pr, std::min(pc + kTerrainPatchCells, g.w - 1), std::min(pr + kTerrainPatchCells, g.h - 1)};
            TerrainPatch patch;
            boundPatch(patch, m, g, p);
            const std::array<float, 4> drops = skirtDrops(m, g, p, out.cell);
            for (int lod = 0; lod < kTerrainLods; ++lod) patch.lods[static_cast<std::size_t>(lod)] = addPatchLevel(m, g, p, lod, drops);
            out.patches.push_back(patch);
        }
    }
    return out;
}

int terrainLod(float distance, float cell) {
    if (distance < 24 * cell) return 0;
    if (distance < 56 * cell) return 1;
    return 2;
}

std::uint64_t terrainSignature(const sc::Terrain& t) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    };
    mix(&t.columns, sizeof t.columns);
    mix(&t.rows, sizeof t.rows);
    mix(&t.size, sizeof t.size);
    mix(&t.color, sizeof t.color);
    std::size_t n = t.heights.size();
    mix(&n, sizeof n);
    // It runs every frame: the heights go in a word at a time.
    for (float f : t.heights) {
        std::uint32_t word;
        std::memcpy(&word, &f, sizeof word);
        h ^= word;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace frontend
