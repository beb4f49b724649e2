#pragma once
// 3D models from glTF 2.0 files (.gltf with embedded or side-by-side buffers,
// or .glb), flattened into one MeshData for the renderer: every mesh of the
// file's scene under its node's transform, triangles only.
//
// Colours come from the materials: a material named "Paint" marks its vertices
// kPaint (they take the shape's colour), one with an emissive colour or a name
// starting "Light" glows (kGlow), any other lights its base colour. Normals a
// primitive lacks are worked out per face. Textures in the file are not read.
//
// ModelCache loads each asset once, finding it under the content folder (the
// asset path itself, or with ".gltf" or ".glb" added). A file that is missing
// or cannot be read is logged once with why and remembered as missing: the
// caller draws its fallback. Needs the GL context current.
#include <filesystem>
#include <map>
#include <string>

#include "frontend/render/gl_util.h"
#include "frontend/render/mesh_builder.h"

namespace frontend {

// false with a reason when the file is not a glTF model this can draw.
bool loadModel(const std::filesystem::path& file, MeshData& out, std::string& why);

struct Model {
    GpuMesh mesh;
    long triangles = 0;
    sc::Vec3 lo, hi;  // bounds in the model's space
};

class ModelCache {
public:
    explicit ModelCache(std::filesystem::path contentDir) : content_(std::move(contentDir)) {}
    ~ModelCache();
    ModelCache(const ModelCache&) = delete;
    ModelCache& operator=(const ModelCache&) = delete;

    // The loaded model, or null when the asset has no readable file.
    const Model* get(const std::string& asset);

private:
    std::filesystem::path content_;
    std::map<std::string, Model> cache_;  // an empty mesh: missing
};

}  // namespace frontend
