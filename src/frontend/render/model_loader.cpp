#include "frontend/render/model_loader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include "engine/core/log.h"
#include "frontend/render/mat4.h"

namespace frontend {

namespace {

// The node's own transform: its matrix, else translation * rotation * scale.
Mat4 nodeTransform(const tinygltf::Node& n) {
    Mat4 m;
    if (n.matrix.size() == 16) {
        for (std::size_t i = 0; i < 16; ++i) m.m[i] = static_cast<float>(n.matrix[i]);
        return m;
    }
    sc::Vec3 t{0, 0, 0}, s{1, 1, 1};
    sc::Quat q = sc::Quat::identity();
    if (n.translation.size() == 3) t = {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]), static_cast<float>(n.translation[2])};
    if (n.scale.size() == 3) s = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
    if (n.rotation.size() == 4)
        q = sc::Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]),
                     static_cast<float>(n.rotation[3])}.normalized();
    return Mat4::trs(t, q, s);
}

// Reads element i of a float VEC3 accessor, checked against the buffer.
class Vec3Reader {
public:
    bool open(const tinygltf::Model& m, int index, std::string& why) {
        if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size()) return fail(why, "no such accessor");
        const auto& a = m.accessors[static_cast<std::size_t>(index)];
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.type != TINYGLTF_TYPE_VEC3)
            return fail(why, "a position or normal accessor that is not float VEC3");
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size()) return fail(why, "an accessor without data");
        const auto& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size()) return fail(why, "a buffer view without a buffer");
        const auto& b = m.buffers[static_cast<std::size_t>(v.buffer)].data;
        stride_ = v.byteStride ? v.byteStride : 12;
        count_ = a.count;
        std::size_t start = v.byteOffset + a.byteOffset;
        std::size_t need = count_ ? (count_ - 1) * stride_ + 12 : 0;
        if (stride_ < 12 || start + need > b.size() || a.byteOffset + need > v.byteLength) return fail(why, "an accessor reaching past its buffer");
        data_ = b.data() + start;
        return true;
    }
    std::size_t count() const { return count_; }
    sc::Vec3 at(std::size_t i) const {
        float f[3];
        std::memcpy(f, data_ + i * stride_, sizeof f);
        return {f[0], f[1], f[2]};
    }

private:
    static bool fail(std::string& why, const char* what) {
        why = what;
        return false;
    }
    const unsigned char* data_ = nullptr;
    std::size_t stride_ = 12, count_ = 0;
};

bool readIndices(const tinygltf::Model& m, int index, std::size_t vertexCount, std::vector<std::uint32_t>& out, std::string& why) {
    out.clear();
    if (index < 0) {  // not indexed: the vertices in order
        for (std::size_t i = 0; i < vertexCount; ++i) out.push_back(static_cast<std::uint32_t>(i));
        return true;
    }
    if (static_cast<std::size_t>(index) >= m.accessors.size()) return why = "no such index accessor", false;
    const auto& a = m.accessors[static_cast<std::size_t>(index)];
    std::size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                       : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                       : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                                   : 0;
    if (!size || a.type != TINYGLTF_TYPE_SCALAR) return why = "indices that are not unsigned integers", false;
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size()) return why = "indices without data", false;
    const auto& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size()) return why = "indices without a buffer", false;
    const auto& b = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    std::size_t stride = v.byteStride ? v.byteStride : size;
    std::size_t start = v.byteOffset + a.byteOffset;
    if (a.count && start + (a.count - 1) * stride + size > b.size()) return why = "indices reaching past their buffer", false;
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = b.data() + start + i * stride;
        std::uint32_t k = 0;
        if (size == 1) k = p[0];
        else if (size == 2) k = static_cast<std::uint32_t>(p[0] | (p[1] << 8));
        else std::memcpy(&k, p, 4);
        if (k >= vertexCount) return why = "an index past the vertices", false;
        out.push_back(k);
    }
    if (out.size() % 3) return why = "an index count that is not whole triangles", false;
    return true;
}

// How a material colours its vertices.
void materialColour(const tinygltf::Model& m, int index, Vertex& v) {
    v.cr = v.cg = v.cb = 0.8f;
    v.ca = kOwnColour;
    if (index < 0 || static_cast<std::size_t>(index) >= m.materials.size()) return;
    const auto& mat = m.materials[static_cast<std::size_t>(index)];
    const auto& base = mat.pbrMetallicRoughness.baseColorFactor;
    if (base.size() >= 3) {
        v.cr = static_cast<float>(base[0]);
        v.cg = static_cast<float>(base[1]);
        v.cb = static_cast<float>(base[2]);
    }
    bool emissive = mat.emissiveFactor.size() == 3 && (mat.emissiveFactor[0] + mat.emissiveFactor[1] + mat.emissiveFactor[2]) > 0;
    if (mat.name == "Paint") v.ca = kPaint;
    else if (emissive || mat.name.rfind("Light", 0) == 0) v.ca = kGlow;
}

bool addPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const Mat4& world, MeshData& out, std::string& why) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return true;  // points and lines are left out
    auto pos = p.attributes.find("POSITION");
    if (pos == p.attributes.end()) return why = "a primitive without positions", false;
    Vec3Reader positions, normals;
    if (!positions.open(m, pos->second, why)) return false;
    auto nor = p.attributes.find("NORMAL");
    bool haveNormals = nor != p.attributes.end();
    if (haveNormals && (!normals.open(m, nor->second, why) || normals.count() != positions.count()))
        return why = why.empty() ? "normals not matching the positions" : why, false;
    std::vector<std::uint32_t> idx;
    if (!readIndices(m, p.indices, positions.count(), idx, why)) return false;

    Vertex look{};
    materialColour(m, p.material, look);
    auto normalMat = normalMatrix(world);
    auto turn = [&](sc::Vec3 n) {
        const float* a = normalMat.data();
        return sc::Vec3{a[0] * n.x + a[3] * n.y + a[6] * n.z, a[1] * n.x + a[4] * n.y + a[7] * n.z, a[2] * n.x + a[5] * n.y + a[8] * n.z}.normalized();
    };
    auto base = static_cast<std::uint32_t>(out.vertices.size());
    auto put = [&](sc::Vec3 at, sc::Vec3 n) {
        Vertex v = look;
        v.px = at.x, v.py = at.y, v.pz = at.z;
        v.nx = n.x, v.ny = n.y, v.nz = n.z;
        out.vertices.push_back(v);
    };
    if (haveNormals) {
        for (std::size_t i = 0; i < positions.count(); ++i) put(world.transformPoint(positions.at(i)), turn(normals.at(i)));
        for (std::uint32_t k : idx) out.indices.push_back(base + k);
        return true;
    }
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {  // flat: three vertices a face
        sc::Vec3 a = world.transformPoint(positions.at(idx[t])), b = world.transformPoint(positions.at(idx[t + 1])),
                 c = world.transformPoint(positions.at(idx[t + 2]));
        sc::Vec3 n = sc::Vec3::cross(b - a, c - a).normalized();
        auto first = static_cast<std::uint32_t>(out.vertices.size());
        for (sc::Vec3 q : {a, b, c}) put(q, n);
        out.indices.insert(out.indices.end(), {first, first + 1, first + 2});
    }
    return true;
}

bool addNode(const tinygltf::Model& m, int index, const Mat4& parent, int depth, MeshData& out, std::string& why) {
    if (index < 0 || static_cast<std::size_t>(index) >= m.nodes.size()) return why = "a scene naming a missing node", false;
    if (depth > 64) return why = "nodes nested deeper than 64 (a loop?)", false;
    const auto& n = m.nodes[static_cast<std::size_t>(index)];
    Mat4 world = parent * nodeTransform(n);
    if (n.mesh >= 0) {
        if (static_cast<std::size_t>(n.mesh) >= m.meshes.size()) return why = "a node naming a missing mesh", false;
        for (const auto& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives)
            if (!addPrimitive(m, p, world, out, why)) return false;
    }
    for (int child : n.children)
        if (!addNode(m, child, world, depth + 1, out, why)) return false;
    return true;
}

}  // namespace

bool loadModel(const std::filesystem::path& file, MeshData& out, std::string& why) {
    out = {};
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return why = "no such file", false;
    bool binary = file.extension() == ".glb";
    bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                     : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    if (!ok) {
        why = err.empty() ? "not a glTF file" : err;
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        return false;
    }
    std::vector<int> roots;
    if (model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size())
        roots = model.scenes[static_cast<std::size_t>(model.defaultScene)].nodes;
    else if (!model.scenes.empty())
        roots = model.scenes.front().nodes;
    for (int r : roots)
        if (!addNode(model, r, Mat4{}, 0, out, why)) return out = {}, false;
    if (out.indices.empty()) return why = "no triangles", false;
    return true;
}

ModelCache::~ModelCache() {
    for (auto& [_, m] : cache_) m.mesh.release();
}

const Model* ModelCache::get(const std::string& asset) {
    auto found = cache_.find(asset);
    if (found != cache_.end()) return found->second.mesh.empty() ? nullptr : &found->second;
    Model& m = cache_[asset];
    std::filesystem::path base = content_ / asset;
    std::error_code ec;
    std::filesystem::path file = base;
    for (const char* ext : {"", ".gltf", ".glb"}) {
        std::filesystem::path p = base.string() + ext;
        if (std::filesystem::is_regular_file(p, ec)) {
            file = p;
            break;
        }
    }
    MeshData data;
    std::string why;
    if (!loadModel(file, data, why)) {
        sc::Log::error("Model " + asset + ": " + why + "; its shape is drawn instead");
        return nullptr;
    }
    m.lo = m.hi = {data.vertices.front().px, data.vertices.front().py, data.vertices.front().pz};
    for (const Vertex& v : data.vertices) {
        m.lo = {std::min(m.lo.x, v.px), std::min(m.lo.y, v.py), std::min(m.lo.z, v.pz)};
        m.hi = {std::max(m.hi.x, v.px), std::max(m.hi.y, v.py), std::max(m.hi.z, v.pz)};
    }
    m.mesh.upload(data);
    m.triangles = static_cast<long>(data.indices.size() / 3);
    return &m;
}

}  // namespace frontend
