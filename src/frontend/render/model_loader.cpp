#include "frontend/render/model_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include "engine/core/log.h"
#include "frontend/render/mat4.h"

namespace frontend {

namespace fs = std::filesystem;

std::string shortReason(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && out.size() <= kMaxReason; ++i) {
        if (text.compare(i, 5, "data:") == 0) {  // a data URI: its head, up to the comma
            std::size_t comma = text.find_first_of(",\"' \n", i);
            std::size_t end = text.find_first_of("\"' \n]", i);
            if (end == std::string_view::npos) end = text.size();
            std::size_t head = std::min(comma == std::string_view::npos ? end : comma, i + 48);
            out.append(text.substr(i, head - i));
            out += ",...";
            i = end - 1;
            continue;
        }
        char c = text[i];
        out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : (static_cast<unsigned char>(c) < 32 ? '?' : c);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (out.size() > kMaxReason) out = out.substr(0, kMaxReason - 3) + "...";
    return out;
}

namespace {

// What one load reads with: the caps, the model's folder, and what it met.
struct LoadContext {
    const ModelLimits* limits = nullptr;
    fs::path folder;
    std::vector<std::string>* warnings = nullptr;
    std::set<std::string> leftOut;  // features not drawn, for the one warning
};

// Files are read only from the model's folder and up to the size cap.
bool readCapped(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    auto& ctx = *static_cast<LoadContext*>(user);
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    fs::path folder = fs::weakly_canonical(ctx.folder, ec);
    auto rel = p.lexically_relative(folder);
    if (ec || rel.empty() || *rel.begin() == "..") {
        if (err) *err += "the file " + fs::path(path).filename().string() + " lies outside the model's folder\n";
        return false;
    }
    auto size = fs::file_size(p, ec);
    if (ec) {
        if (err) *err += "cannot read " + p.filename().string() + "\n";
        return false;
    }
    if (size > ctx.limits->maxFileBytes) {
        if (err) *err += p.filename().string() + " is " + std::to_string(size) + " bytes, over the cap of " +
                         std::to_string(ctx.limits->maxFileBytes) + "\n";
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    out->resize(static_cast<std::size_t>(size));
    if (size) in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size));
    if (!in) {
        if (err) *err += "cannot read " + p.filename().string() + "\n";
        return false;
    }
    return true;
}

bool fileExists(const std::string& path, void*) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
std::string samePath(const std::string& path, void*) { return path; }
bool refuseWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// The image callback: PNG or JPEG within the caps. A picture that cannot be
// read is a warning, not a refusal: its part draws without it.
bool decodeImage(tinygltf::Image* image, const int index, std::string*, std::string*, int, int, const unsigned char* bytes,
                 int size, void* user) {
    auto& ctx = *static_cast<LoadContext*>(user);
    std::span<const std::uint8_t> data(bytes, static_cast<std::size_t>(std::max(size, 0)));
    std::string why;
    std::optional<sc::Bitmap> img;
    if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG", 4) == 0) img = sc::decodePng(data, ctx.limits->image, &why);
    else if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8) img = sc::decodeJpeg(data, ctx.limits->image, &why);
    else why = "neither PNG nor JPEG";
    std::string name = "image " + std::to_string(index) + (image->name.empty() ? "" : " (" + image->name + ")");
    if (!img) {
        ctx.warnings->push_back(shortReason(name + " is drawn as none: " + why));
        return true;
    }
    image->width = img->w;
    image->height = img->h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(img->rgba);
    return true;
}

template <class T>
const T* item(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)] : nullptr;
}

std::size_t componentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// One component as a float: normalized integers map to [0, 1] (or [-1, 1]).
float component(const unsigned char* p, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? p[0] / 255.0f : p[0];
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            auto v = static_cast<float>(static_cast<std::int8_t>(p[0]));
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0f, -1.0f) : static_cast<float>(v);
        }
        default: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(v);
        }
    }
}

// The bytes of `count` elements of `elementSize` from a buffer view, checked.
const unsigned char* viewBytes(const tinygltf::Model& m, int viewIndex, std::size_t offset, std::size_t count,
                               std::size_t elementSize, std::size_t& stride, std::string& why) {
    const auto* v = item(m.bufferViews, viewIndex);
    if (!v) return why = "an accessor naming a missing buffer view", nullptr;
    const auto* b = item(m.buffers, v->buffer);
    if (!b) return why = "a buffer view naming a missing buffer", nullptr;
    if (stride == 0) stride = v->byteStride ? v->byteStride : elementSize;
    if (stride < elementSize) return why = "a buffer view whose stride is shorter than its elements", nullptr;
    std::uint64_t need = count ? std::uint64_t{count - 1} * stride + elementSize : 0;
    if (std::uint64_t{offset} + need > v->byteLength || std::uint64_t{v->byteOffset} + v->byteLength > b->data.size())
        return why = "an accessor reaching past its buffer", nullptr;
    return b->data.data() + v->byteOffset + offset;
}

// Applies an accessor's sparse substitutions to its values.
bool applySparse(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t width, std::vector<float>& out,
                 std::string& why) {
    const auto& s = a.sparse;
    if (s.count <= 0 || static_cast<std::size_t>(s.count) > a.count) return why = "a sparse accessor with a bad count", false;
    auto n = static_cast<std::size_t>(s.count);
    std::size_t isize = componentSize(s.indices.componentType);
    if (s.indices.componentType == TINYGLTF_COMPONENT_TYPE_BYTE || s.indices.componentType == TINYGLTF_COMPONENT_TYPE_SHORT ||
        s.indices.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT || !isize)
        return why = "sparse indices that are not unsigned integers", false;
    std::size_t istride = isize, vsize = componentSize(a.componentType) * width, vstride = vsize;
    const unsigned char* idx = viewBytes(m, s.indices.bufferView, static_cast<std::size_t>(std::max(0, s.indices.byteOffset)), n, isize, istride, why);
    const unsigned char* val = idx ? viewBytes(m, s.values.bufferView, static_cast<std::size_t>(std::max(0, s.values.byteOffset)), n, vsize, vstride, why) : nullptr;
    if (!val) return false;
    for (std::size_t i = 0; i < n; ++i) {
        auto k = static_cast<std::size_t>(component(idx + i * isize, s.indices.componentType, false));
        if (k >= a.count) return why = "a sparse index past its accessor", false;
        for (std::size_t c = 0; c < width; ++c)
            out[k * width + c] = component(val + i * vsize + c * componentSize(a.componentType), a.componentType, a.normalized);
    }
    return true;
}

// An accessor's elements as floats, `width` a row; the types it may have.
bool readFloats(const tinygltf::Model& m, int index, std::initializer_list<int> types, std::size_t cap, std::vector<float>& out,
                std::size_t& width, std::string& why, const char* what) {
    const auto* a = item(m.accessors, index);
    if (!a) return why = std::string("no such accessor for ") + what, false;
    width = static_cast<std::size_t>(std::max(0, tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a->type))));
    std::size_t csize = componentSize(a->componentType);
    if (std::find(types.begin(), types.end(), a->type) == types.end() || !csize || !width)
        return why = std::string("an accessor of an unusable type for ") + what, false;
    if (a->count > cap) return why = std::string("more ") + what + " than a model may have (" + std::to_string(cap) + " vertices)", false;
    out.assign(a->count * width, 0.0f);
    if (a->bufferView >= 0) {
        std::size_t stride = 0;
        const unsigned char* p = viewBytes(m, a->bufferView, a->byteOffset, a->count, csize * width, stride, why);
        if (!p) return false;
        for (std::size_t i = 0; i < a->count; ++i)
            for (std::size_t c = 0; c < width; ++c) out[i * width + c] = component(p + i * stride + c * csize, a->componentType, a->normalized);
    }
    if (a->sparse.isSparse && !applySparse(m, *a, width, out, why)) return false;
    return true;
}

// A primitive's vertex indices as triangles, each front face counter-clockwise
// in the file's own winding.
bool readTriangles(const tinygltf::Model& m, const tinygltf::Primitive& p, std::size_t vertices, std::size_t cap,
                   std::vector<std::uint32_t>& out, std::string& why) {
    std::vector<std::uint32_t> list;
    if (p.indices < 0) {
        for (std::size_t i = 0; i < vertices; ++i) list.push_back(static_cast<std::uint32_t>(i));
    } else {
        const auto* a = item(m.accessors, p.indices);
        int t = a ? a->componentType : 0;
        if (!a || a->type != TINYGLTF_TYPE_SCALAR ||
            (t != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && t != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT && t != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
            return why = "indices that are not unsigned integers", false;
        std::size_t width = 1;
        if (a->count > cap) return why = "more indices than a model may have", false;
        // Read exactly: 32-bit indices do not survive a float.
        std::size_t size = componentSize(t), stride = 0;
        const unsigned char* bytes = a->bufferView >= 0 ? viewBytes(m, a->bufferView, a->byteOffset, a->count, size, stride, why) : nullptr;
        if (!bytes && !a->sparse.isSparse) return why = why.empty() ? "indices without data" : why, false;
        list.assign(a->count, 0);
        for (std::size_t i = 0; bytes && i < a->count; ++i) {
            std::uint32_t k = 0;
            std::memcpy(&k, bytes + i * stride, size);  // little-endian, as glTF is
            list[i] = k;
        }
        if (a->sparse.isSparse) {
            std::vector<float> sparse(a->count, 0.0f);
            for (std::size_t i = 0; i < a->count; ++i) sparse[i] = static_cast<float>(list[i]);
            if (!applySparse(m, *a, width, sparse, why)) return false;
            for (std::size_t i = 0; i < a->count; ++i) list[i] = static_cast<std::uint32_t>(sparse[i]);
        }
    }
    for (std::uint32_t k : list)
        if (k >= vertices) return why = "an index past the vertices", false;
    out.clear();
    auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (a != b && b != c && a != c) out.insert(out.end(), {a, b, c});
    };
    int mode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
    if (mode == TINYGLTF_MODE_TRIANGLES) {
        if (list.size() % 3) return why = "an index count that is not whole triangles", false;
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) out.insert(out.end(), {list[i], list[i + 1], list[i + 2]});
    } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
        for (std::size_t i = 0; i + 2 < list.size(); ++i)
            i % 2 ? tri(list[i + 1], list[i], list[i + 2]) : tri(list[i], list[i + 1], list[i + 2]);
    } else {  // a fan
        for (std::size_t i = 1; i + 1 < list.size(); ++i) tri(list[0], list[i], list[i + 1]);
    }
    return true;
}

// What a part's triangles draw with, and how its vertices are coloured.
struct Look {
    ModelPart part;
    int texCoord = -1;  // the TEXCOORD_n the texture reads; -1: none
    std::array<float, 4> base{0.8f, 0.8f, 0.8f, 1};
    std::array<float, 3> emissive{0, 0, 0};
    float kind = kOwnColour;
};

TextureSampling samplingOf(const tinygltf::Model& m, const tinygltf::Texture& t) {
    TextureSampling s;
    if (const auto* sm = item(m.samplers, t.sampler)) {
        auto wrap = [](int w) { return w == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE || w == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT ? w : TINYGLTF_TEXTURE_WRAP_REPEAT; };
        s.wrapS = wrap(sm->wrapS);
        s.wrapT = wrap(sm->wrapT);
        if (sm->magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST || sm->magFilter == TINYGLTF_TEXTURE_FILTER_LINEAR) s.magFilter = sm->magFilter;
        if (sm->minFilter >= TINYGLTF_TEXTURE_FILTER_NEAREST && sm->minFilter <= TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR &&
            (sm->minFilter <= TINYGLTF_TEXTURE_FILTER_LINEAR || sm->minFilter >= TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST))
            s.minFilter = sm->minFilter;
    }
    return s;
}

void noteUndrawnMaps(const tinygltf::Material& mat, LoadContext& ctx) {
    if (mat.normalTexture.index >= 0) ctx.leftOut.insert("normal maps");
    if (mat.occlusionTexture.index >= 0) ctx.leftOut.insert("occlusion maps");
    if (mat.emissiveTexture.index >= 0) ctx.leftOut.insert("emissive textures");
    if (mat.pbrMetallicRoughness.metallicRoughnessTexture.index >= 0) ctx.leftOut.insert("metal-roughness textures");
    for (const auto& [name, _] : mat.extensions)
        if (name != "KHR_materials_emissive_strength") ctx.leftOut.insert(name);
}

Look lookOf(const tinygltf::Model& m, int index, LoadContext& ctx) {
    Look l;
    const auto* mat = item(m.materials, index);
    if (!mat) return l;
    const auto& pbr = mat->pbrMetallicRoughness;
    for (std::size_t i = 0; i < 4 && i < pbr.baseColorFactor.size(); ++i) l.base[i] = static_cast<float>(pbr.baseColorFactor[i]);
    float strength = 1;
    if (auto e = mat->extensions.find("KHR_materials_emissive_strength"); e != mat->extensions.end() && e->second.Has("emissiveStrength"))
        strength = static_cast<float>(e->second.Get("emissiveStrength").GetNumberAsDouble());
    if (!std::isfinite(strength) || strength < 0) strength = 1;
    bool glows = false;
    for (std::size_t i = 0; i < 3 && i < mat->emissiveFactor.size(); ++i) {
        l.emissive[i] = static_cast<float>(mat->emissiveFactor[i]) * strength;
        glows = glows || l.emissive[i] > 0;
    }
    if (mat->name == "Paint") l.kind = kPaint;
    else if (!glows && mat->name.rfind("Light", 0) == 0) l.kind = kGlow;
    l.part.alpha = mat->alphaMode == "BLEND" ? AlphaMode::Blend : mat->alphaMode == "MASK" ? AlphaMode::Mask : AlphaMode::Opaque;
    l.part.cutoff = static_cast<float>(mat->alphaCutoff);
    l.part.doubleSided = mat->doubleSided;
    if (const auto* tex = item(m.textures, pbr.baseColorTexture.index)) {
        const auto* img = item(m.images, tex->source);
        if (img && !img->image.empty()) {
            l.part.image = tex->source;
            l.part.sampling = samplingOf(m, *tex);
            l.texCoord = pbr.baseColorTexture.texCoord;
        }
    }
    noteUndrawnMaps(*mat, ctx);
    return l;
}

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

float determinant3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Builds the model: vertices straight into the mesh, triangles per look until
// they are laid out part by part.
class Builder {
public:
    Builder(const tinygltf::Model& m, ModelData& out, LoadContext& ctx) : m_(m), out_(out), ctx_(ctx) {}

    bool node(int index, const Mat4& parent, int depth, std::string& why);
    void finish();

private:
    struct Attributes {
        std::vector<float> pos, nor, col, uv;
        std::size_t colWidth = 0, count = 0;
    };
    bool primitive(const tinygltf::Primitive& p, const Mat4& world, std::string& why);
    bool readAttributes(const tinygltf::Primitive& p, const Look& look, Attributes& a, std::string& why);
    void emit(const Attributes& a, const std::vector<std::uint32_t>& tris, const Look& look, const Mat4& world);
    std::vector<std::uint32_t>& trianglesFor(const ModelPart& part);

    const tinygltf::Model& m_;
    ModelData& out_;
    LoadContext& ctx_;
    std::vector<std::pair<ModelPart, std::vector<std::uint32_t>>> looks_;
    long visits_ = 0;  // nodes walked: a node may be shared, even many times over
};

// A file whose nodes share children level after level would be walked
// exponentially often: refused past this many nodes walked.
constexpr long kMaxNodeVisits = 100'000;

std::vector<std::uint32_t>& Builder::trianglesFor(const ModelPart& p) {
    for (auto& [part, tris] : looks_)
        if (part.image == p.image && part.sampling == p.sampling && part.alpha == p.alpha && part.cutoff == p.cutoff &&
            part.doubleSided == p.doubleSided)
            return tris;
    looks_.push_back({p, {}});
    return looks_.back().second;
}

bool Builder::readAttributes(const tinygltf::Primitive& p, const Look& look, Attributes& a, std::string& why) {
    auto find = [&](const std::string& name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    std::size_t w = 0, cap = ctx_.limits->maxVertices;
    if (find("POSITION") < 0) return why = "a primitive without positions", false;
    if (!readFloats(m_, find("POSITION"), {TINYGLTF_TYPE_VEC3}, cap, a.pos, w, why, "positions")) return false;
    a.count = a.pos.size() / 3;
    for (float f : a.pos)
        if (!std::isfinite(f)) return why = "a position that is not a number", false;
    auto matching = [&](const char* name, std::vector<float>& into, std::initializer_list<int> types, std::size_t& width) {
        if (find(name) < 0) return true;
        if (!readFloats(m_, find(name), types, cap, into, width, why, name)) return false;
        if (into.size() / width != a.count) return why = std::string(name) + " not matching the positions", false;
        return true;
    };
    std::size_t nw = 0, uw = 0;
    if (!matching("NORMAL", a.nor, {TINYGLTF_TYPE_VEC3}, nw) || !matching("COLOR_0", a.col, {TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, a.colWidth))
        return false;
    if (look.texCoord >= 0) {
        std::string name = "TEXCOORD_" + std::to_string(look.texCoord);
        if (!matching(name.c_str(), a.uv, {TINYGLTF_TYPE_VEC2}, uw)) return false;
    }
    return true;
}

void Builder::emit(const Attributes& a, const std::vector<std::uint32_t>& tris, const Look& look, const Mat4& world) {
    auto normalMat = normalMatrix(world);
    const float* nm = normalMat.data();
    auto vertex = [&](std::uint32_t k, sc::Vec3 flat) {
        Vertex v;
        sc::Vec3 p = world.transformPoint({a.pos[k * 3], a.pos[k * 3 + 1], a.pos[k * 3 + 2]});
        sc::Vec3 n = flat;
        if (!a.nor.empty()) {
            float x = a.nor[k * 3], y = a.nor[k * 3 + 1], z = a.nor[k * 3 + 2];
            n = sc::Vec3{nm[0] * x + nm[3] * y + nm[6] * z, nm[1] * x + nm[4] * y + nm[7] * z, nm[2] * x + nm[5] * y + nm[8] * z}.normalized();
        }
        v.px = p.x, v.py = p.y, v.pz = p.z;
        v.nx = n.x, v.ny = n.y, v.nz = n.z;
        const float* c = a.col.empty() ? nullptr : &a.col[k * a.colWidth];
        v.cr = look.base[0] * (c ? c[0] : 1), v.cg = look.base[1] * (c ? c[1] : 1), v.cb = look.base[2] * (c ? c[2] : 1);
        v.opacity = look.base[3] * (c && a.colWidth == 4 ? c[3] : 1);
        v.ca = look.kind;
        v.er = look.emissive[0], v.eg = look.emissive[1], v.eb = look.emissive[2];
        if (!a.uv.empty()) v.u = a.uv[k * 2], v.v = a.uv[k * 2 + 1];
        out_.mesh.vertices.push_back(v);
        return static_cast<std::uint32_t>(out_.mesh.vertices.size() - 1);
    };
    // The change of hand and any mirror in the nodes: reversed, a front face stays one.
    const bool reverse = determinant3(world) < 0;
    auto& into = trianglesFor(look.part);
    if (!a.nor.empty()) {
        auto base = static_cast<std::uint32_t>(out_.mesh.vertices.size());
        for (std::uint32_t k = 0; k < a.count; ++k) vertex(k, {});
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
            into.insert(into.end(), {base + tris[t], base + tris[reverse ? t + 2 : t + 1], base + tris[reverse ? t + 1 : t + 2]});
        return;
    }
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {  // flat: three vertices a face
        std::uint32_t i0 = tris[t], i1 = tris[reverse ? t + 2 : t + 1], i2 = tris[reverse ? t + 1 : t + 2];
        auto at = [&](std::uint32_t k) { return world.transformPoint({a.pos[k * 3], a.pos[k * 3 + 1], a.pos[k * 3 + 2]}); };
        sc::Vec3 n = sc::Vec3::cross(at(i1) - at(i0), at(i2) - at(i0)).normalized();
        into.insert(into.end(), {vertex(i0, n), vertex(i1, n), vertex(i2, n)});
    }
}

bool Builder::primitive(const tinygltf::Primitive& p, const Mat4& world, std::string& why) {
    int mode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
    if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN) {
        ctx_.leftOut.insert(mode <= TINYGLTF_MODE_LINE_STRIP ? "points and lines" : "primitives of an unknown mode");
        return true;
    }
    if (!p.targets.empty()) ctx_.leftOut.insert("morph targets");
    Look look = lookOf(m_, p.material, ctx_);
    Attributes a;
    if (!readAttributes(p, look, a, why)) return false;
    std::vector<std::uint32_t> tris;
    std::size_t cap = ctx_.limits->maxVertices;
    if (!readTriangles(m_, p, a.count, cap * 2, tris, why)) return false;
    std::size_t adds = a.nor.empty() ? tris.size() : a.count;
    if (out_.mesh.vertices.size() + adds > cap)
        return why = "more than " + std::to_string(cap) + " vertices, the cap for a model", false;
    if (tris.size() / 3 > cap * 2) return why = "more triangles than the model's cap", false;
    emit(a, tris, look, world);
    return true;
}

bool Builder::node(int index, const Mat4& parent, int depth, std::string& why) {
    const auto* n = item(m_.nodes, index);
    if (!n) return why = "a scene naming a missing node", false;
    if (depth > 64) return why = "nodes nested deeper than 64 (a loop?)", false;
    if (++visits_ > kMaxNodeVisits) return why = "more than 100000 nodes to walk (nodes shared over and over?)", false;
    Mat4 world = parent * nodeTransform(*n);
    if (n->skin >= 0) ctx_.leftOut.insert("skins");
    if (n->camera >= 0) ctx_.leftOut.insert("cameras");
    if (n->mesh >= 0) {
        const auto* mesh = item(m_.meshes, n->mesh);
        if (!mesh) return why = "a node naming a missing mesh", false;
        for (const auto& p : mesh->primitives)
            if (!primitive(p, world, why)) return false;
    }
    for (int child : n->children)
        if (!node(child, world, depth + 1, why)) return false;
    return true;
}

void Builder::finish() {
    for (auto& [part, tris] : looks_) {
        if (tris.empty()) continue;
        part.range = {static_cast<std::uint32_t>(out_.mesh.indices.size()), static_cast<std::uint32_t>(tris.size())};
        out_.mesh.indices.insert(out_.mesh.indices.end(), tris.begin(), tris.end());
        out_.parts.push_back(part);
    }
    looks_.clear();
}

bool parseFile(const fs::path& file, tinygltf::Model& model, LoadContext& ctx, std::string& why) {
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({fileExists, samePath, readCapped, refuseWrite, &ctx});
    loader.SetImageLoader(decodeImage, &ctx);
    std::string err, warn;
    bool binary = file.extension() == ".glb";
    bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                     : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    if (!warn.empty()) ctx.warnings->push_back(shortReason(warn));
    if (!ok) return why = shortReason(err.empty() ? "not a glTF file" : err), false;
    // Quantized attributes (integer positions, normals, coordinates) read like any other.
    static const std::set<std::string> known = {"KHR_materials_emissive_strength", "KHR_mesh_quantization"};
    for (const auto& e : model.extensionsRequired)
        if (!known.count(e)) return why = shortReason("needs " + e + ", which the game does not read"), false;
    for (const auto& e : model.extensionsUsed)
        if (!known.count(e)) ctx.leftOut.insert(e);
    if (!model.animations.empty()) ctx.leftOut.insert("animations");
    return true;
}

}  // namespace

bool loadModel(const fs::path& file, ModelData& out, std::string& why, const ModelLimits& limits) {
    out = {};
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return why = "no such file", false;
    LoadContext ctx{&limits, file.parent_path().empty() ? fs::path(".") : file.parent_path(), &out.warnings, {}};
    tinygltf::Model model;
    if (!parseFile(file, model, ctx, why)) return out = {}, false;
    const auto* scene = item(model.scenes, model.defaultScene);
    if (!scene && !model.scenes.empty()) scene = &model.scenes.front();
    Builder build(model, out, ctx);
    // glTF reads right-handed, the world left-handed: x turns round, the model's left stays its left.
    Mat4 toWorld;
    toWorld.at(0, 0) = -1;
    for (int r : scene ? scene->nodes : std::vector<int>{})
        if (!build.node(r, toWorld, 0, why)) return out = {}, false;
    build.finish();
    if (out.mesh.indices.empty()) return out = {}, why = "no triangles", false;
    for (auto& img : model.images) {
        sc::Bitmap b;
        if (img.component == 4 && img.bits == 8 && img.image.size() == static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4)
            b = {img.width, img.height, std::move(img.image)};
        out.images.push_back(std::move(b));
    }
    if (!ctx.leftOut.empty()) {
        std::string list;
        for (const auto& f : ctx.leftOut) list += (list.empty() ? "" : ", ") + f;
        out.warnings.push_back(shortReason("left out, as the game does not draw them: " + list));
    }
    return true;
}

ModelCache::~ModelCache() {
    for (auto& [_, m] : cache_) m.mesh.release();
}

void ModelCache::upload(const std::string& asset, ModelData& data, Model& m) {
    m.lo = m.hi = {data.mesh.vertices.front().px, data.mesh.vertices.front().py, data.mesh.vertices.front().pz};
    for (const Vertex& v : data.mesh.vertices) {
        m.lo = {std::min(m.lo.x, v.px), std::min(m.lo.y, v.py), std::min(m.lo.z, v.pz)};
        m.hi = {std::max(m.hi.x, v.px), std::max(m.hi.y, v.py), std::max(m.hi.z, v.pz)};
    }
    for (const ModelPart& p : data.parts) {
        unsigned texture = 0;
        if (p.image >= 0 && static_cast<std::size_t>(p.image) < data.images.size()) {
            // A line break keeps the key apart from every sprite's asset name.
            std::string key = "\nmodel " + asset + " image " + std::to_string(p.image) + " sampler " + std::to_string(p.sampling.wrapS) +
                              "," + std::to_string(p.sampling.wrapT) + "," + std::to_string(p.sampling.minFilter) + "," +
                              std::to_string(p.sampling.magFilter);
            texture = textures_.picture(key, data.images[static_cast<std::size_t>(p.image)], p.sampling).id;
        }
        m.parts.push_back({p.range, texture, p.alpha, p.cutoff, p.doubleSided});
    }
    m.mesh.upload(data.mesh);
    m.triangles = static_cast<long>(data.mesh.indices.size() / 3);
}

const Model* ModelCache::get(const std::string& asset) {
    auto found = cache_.find(asset);
    if (found != cache_.end()) return found->second.mesh.empty() ? nullptr : &found->second;
    Model& m = cache_[asset];
    fs::path base = content_ / asset;
    std::error_code ec;
    fs::path file = base;
    for (const char* ext : {"", ".gltf", ".glb"}) {
        fs::path p = base.string() + ext;
        if (fs::is_regular_file(p, ec)) {
            file = p;
            break;
        }
    }
    ModelData data;
    std::string why;
    bool ok = loadModel(file, data, why);
    for (const std::string& w : data.warnings) sc::Log::warning(shortReason("Model " + asset + ": " + w));
    if (!ok) {
        sc::Log::error(shortReason("Model " + asset + ": " + why) + "; its shape is drawn instead");
        return nullptr;
    }
    upload(asset, data, m);
    return &m;
}

}  // namespace frontend
