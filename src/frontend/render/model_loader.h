#pragma once
// 3D models from glTF 2.0 files (.gltf with embedded or side-by-side buffers
// and images, or .glb), flattened into one MeshData for the renderer: every
// mesh of the file's scene under its node's transform, as triangles (strips
// and fans are turned into triangles), split into parts that draw alike.
//
// Space: glTF is right-handed and the world left-handed, both +Y up. A model's
// front (glTF +Z) faces the world's forward (+Z) and its left stays its left:
// x is negated on load. Triangles keep their front faces: the winding is
// reversed wherever the transform baked into the vertices (the node's, times
// the change of hand) has a negative determinant.
//
// Colours: a vertex takes its material's baseColorFactor times its COLOR_0;
// a material named "Paint" marks its vertices kPaint (they take the shape's
// colour), one named "Light..." with no emissive colour glows its base colour
// (kGlow, as older files of ours did), any other is lit. The emissive colour
// (times KHR_materials_emissive_strength) is added, unlit. A part carries its
// material's baseColorTexture (read through TEXCOORD_n with its sampler), its
// alpha mode and cutoff and whether it is double-sided. Sparse accessors are
// applied. Normals a primitive lacks are worked out per face.
//
// Images inside the file (data URI, a .glb's buffer view) and beside it are
// decoded as PNG or JPEG within the image limits; one that cannot be is warned
// about and its part drawn without it. Files the model names must lie in its
// folder. Points, lines and whatever else the game does not draw are left out
// with one warning naming them. A file over the size cap, a model over the
// vertex cap, a required extension we do not know, or broken data refuses the
// whole model. Every reason and warning is short and never holds the file's data.
//
// ModelCache loads each asset once, finding it under the content folder (the
// asset path itself, or with ".gltf" or ".glb" added); its images go into the
// TextureCache. A file that is missing or cannot be read is logged once with
// why and remembered as missing: the caller draws its fallback. Needs the GL
// context current.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/image.h"
#include "frontend/render/gl_util.h"
#include "frontend/render/mesh_builder.h"
#include "frontend/ui/ui_assets.h"

namespace frontend {

struct ModelLimits {
    std::uintmax_t maxFileBytes = std::uintmax_t{64} << 20;  // the model's file and each file it names
    std::size_t maxVertices = 1'000'000;                     // drawn vertices, the whole model
    sc::ImageLimits image{4096, 4096, std::size_t{16} << 20};
};

enum class AlphaMode { Opaque, Mask, Blend };

// A run of triangles that draw with the same state.
struct ModelPart {
    IndexRange range;
    int image = -1;  // in ModelData::images; -1: none
    TextureSampling sampling;
    AlphaMode alpha = AlphaMode::Opaque;
    float cutoff = 0.5f;  // Mask: drawn where the opacity reaches it
    bool doubleSided = false;
};

struct ModelData {
    MeshData mesh;
    std::vector<ModelPart> parts;    // covering mesh.indices in order
    std::vector<sc::Bitmap> images;  // the file's images; an empty one could not be read
    std::vector<std::string> warnings;
};

// false with a short reason when the file is not a glTF model this can draw.
bool loadModel(const std::filesystem::path& file, ModelData& out, std::string& why, const ModelLimits& limits = {});

// `text` as one line of at most kMaxReason characters, each data URI cut to its head.
constexpr std::size_t kMaxReason = 300;
std::string shortReason(std::string_view text);

struct Model {
    struct Part {
        IndexRange range;
        unsigned texture = 0;  // 0: none
        AlphaMode alpha = AlphaMode::Opaque;
        float cutoff = 0.5f;
        bool doubleSided = false;
    };
    GpuMesh mesh;
    std::vector<Part> parts;
    long triangles = 0;
    sc::Vec3 lo, hi;  // bounds in the model's space
};

class ModelCache {
public:
    // Images go into `textures`, which must outlive the cache.
    ModelCache(std::filesystem::path contentDir, TextureCache& textures)
        : content_(std::move(contentDir)), textures_(textures) {}
    ~ModelCache();
    ModelCache(const ModelCache&) = delete;
    ModelCache& operator=(const ModelCache&) = delete;

    // The loaded model, or null when the asset has no readable file.
    const Model* get(const std::string& asset);

private:
    void upload(const std::string& asset, ModelData& data, Model& m);
    std::filesystem::path content_;
    TextureCache& textures_;
    std::map<std::string, Model> cache_;  // an empty mesh: missing
};

}  // namespace frontend
