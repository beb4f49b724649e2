// Loading a glTF model into the renderer's mesh data (frontend::loadModel: the
// file read and parsed, images decoded, every vertex turned into the world's
// hand, parts laid out), no GPU upload:
//
//   BM_LoadLargestContentModel   the largest model under content/models/ by
//                                triangles (it is found, not named)
//   BM_LoadTexturedGrid50k       a .glb written here: a 50,000-triangle grid
//                                with normals and TEXCOORD_0, and a 1024 x 1024
//                                PNG in its buffer
//
// Each reports the triangles, the bytes the loaded ModelData holds (vertices,
// indices, decoded pictures) and `heap`, what malloc holds for it once loaded.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/image.h"
#include "frontend/render/model_loader.h"

namespace {

namespace fs = std::filesystem;

fs::path largestContentModel() {
    fs::path best;
    std::size_t most = 0;
    for (const auto& e : fs::directory_iterator(fs::path(SANDCREST_CONTENT_DIR) / "models")) {
        frontend::ModelData m;
        std::string why;
        if (!frontend::loadModel(e.path(), m, why)) continue;
        if (m.mesh.indices.size() > most) most = m.mesh.indices.size(), best = e.path();
    }
    return best;
}

template <class T>
void append(std::vector<unsigned char>& blob, const std::vector<T>& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    blob.insert(blob.end(), p, p + v.size() * sizeof(T));
    while (blob.size() % 4) blob.push_back(0);
}

// A grid of 125 x 200 quads (50,000 triangles) over 10 x 10 m, gently waved,
// with a 1024 x 1024 picture of noise-like stripes.
fs::path writeTexturedGrid() {
    const int cols = 125, rows = 200;
    std::vector<float> pos, nor, uv;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c) {
            float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
            pos.insert(pos.end(), {u * 10 - 5, 0.2f * std::sin(u * 20) * std::cos(v * 13), v * 10 - 5});
            nor.insert(nor.end(), {0, 1, 0});
            uv.insert(uv.end(), {u, v});
        }
    }
    std::vector<std::uint32_t> idx;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            auto k = static_cast<std::uint32_t>(r * (cols + 1) + c), n = static_cast<std::uint32_t>(cols + 1);
            idx.insert(idx.end(), {k, k + n, k + 1, k + 1, k + n, k + n + 1});
        }
    }
    sc::Bitmap picture{1024, 1024, std::vector<std::uint8_t>(1024u * 1024u * 4)};
    for (std::size_t i = 0; i < picture.rgba.size(); ++i)
        picture.rgba[i] = static_cast<std::uint8_t>((i * 2654435761u >> 13) ^ (i / 4096));
    auto png = sc::encodePng(picture).value();

    std::vector<unsigned char> blob;
    std::vector<std::size_t> at;
    for (auto* part : {&pos, &nor, &uv}) at.push_back(blob.size()), append(blob, *part);
    at.push_back(blob.size()), append(blob, idx);
    at.push_back(blob.size()), append(blob, png);
    at.push_back(blob.size());
    std::size_t vertices = pos.size() / 3;
    auto view = [&](int i, std::size_t length) {
        return "{\"buffer\":0,\"byteOffset\":" + std::to_string(at[static_cast<std::size_t>(i)]) + ",\"byteLength\":" + std::to_string(length) + "}";
    };
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2},"indices":3,"material":0}]}],
      "materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],
      "textures":[{"source":0}],"images":[{"bufferView":4,"mimeType":"image/png"}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":)" + std::to_string(vertices) +
                       R"(,"type":"VEC3","min":[-5,-0.2,-5],"max":[5,0.2,5]},
        {"bufferView":1,"componentType":5126,"count":)" + std::to_string(vertices) + R"(,"type":"VEC3"},
        {"bufferView":2,"componentType":5126,"count":)" + std::to_string(vertices) + R"(,"type":"VEC2"},
        {"bufferView":3,"componentType":5125,"count":)" + std::to_string(idx.size()) + R"(,"type":"SCALAR"}],
      "bufferViews":[)" + view(0, pos.size() * 4) + "," + view(1, nor.size() * 4) + "," + view(2, uv.size() * 4) + "," +
                       view(3, idx.size() * 4) + "," + view(4, png.size()) + R"(],
      "buffers":[{"byteLength":)" + std::to_string(blob.size()) + "}]}";
    while (json.size() % 4) json += ' ';
    auto u32 = [](std::string& s, std::uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    std::string file;
    u32(file, 0x46546C67), u32(file, 2), u32(file, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + blob.size()));
    u32(file, static_cast<std::uint32_t>(json.size())), u32(file, 0x4E4F534A), file += json;
    u32(file, static_cast<std::uint32_t>(blob.size())), u32(file, 0x004E4942);
    file.append(reinterpret_cast<const char*>(blob.data()), blob.size());
    fs::path out = fs::temp_directory_path() / "bench_textured_grid_50k.glb";
    std::ofstream(out, std::ios::binary) << file;
    return out;
}

std::size_t heldBytes(const frontend::ModelData& m) {
    std::size_t n = m.mesh.vertices.capacity() * sizeof(frontend::Vertex) + m.mesh.indices.capacity() * 4;
    for (const auto& img : m.images) n += img.rgba.capacity();
    return n;
}

void runLoad(benchmark::State& state, const fs::path& file) {
    if (file.empty()) return state.SkipWithError("no model to load");
    frontend::ModelData m;
    std::string why;
    std::size_t heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m = {};
        malloc_trim(0);
        std::size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        if (!frontend::loadModel(file, m, why)) return state.SkipWithError(why.c_str());
        state.PauseTiming();
        heap = mallinfo2().uordblks - before;
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(m.mesh.indices.size() / 3);
    state.counters["data_bytes"] = static_cast<double>(heldBytes(m));
    state.counters["heap"] = static_cast<double>(heap);
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(file));
    state.SetLabel(file.filename().string());
}

void BM_LoadLargestContentModel(benchmark::State& state) {
    static const fs::path file = largestContentModel();
    runLoad(state, file);
}
BENCHMARK(BM_LoadLargestContentModel)->Unit(benchmark::kMillisecond);

void BM_LoadTexturedGrid50k(benchmark::State& state) {
    static const fs::path file = writeTexturedGrid();
    runLoad(state, file);
}
BENCHMARK(BM_LoadTexturedGrid50k)->Unit(benchmark::kMillisecond);

}  // namespace
