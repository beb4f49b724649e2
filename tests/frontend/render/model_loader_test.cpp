// glTF models read into the renderer's mesh data: the committed models, a small
// hand-written file whose every number is known, and files that must be refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "frontend/render/model_loader.h"

namespace {

namespace fs = std::filesystem;

// Two triangles: a quad at z = 0 from (0,0) to (1,1), under a node moved by
// (10, 0, 0); the first triangle "Paint", the second "LightHead"; positions
// and normals as float VEC3, indices as unsigned shorts, in one base64 buffer.
std::string quadGltf(const std::string& indicesOverride = "") {
    // 4 positions (48 bytes), 4 normals (48 bytes), 6 indices (12 bytes)
    std::string bin;
    auto f = [&](float v) { bin.append(reinterpret_cast<const char*>(&v), 4); };
    for (auto [x, y] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}) f(x), f(y), f(0);
    for (int i = 0; i < 4; ++i) f(0), f(0), f(1);
    for (std::uint16_t k : {0, 1, 2, 0, 2, 3}) bin.append(reinterpret_cast<const char*>(&k), 2);
    static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string enc;
    for (std::size_t i = 0; i < bin.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(bin[i]) << 16;
        if (i + 1 < bin.size()) n |= static_cast<unsigned char>(bin[i + 1]) << 8;
        if (i + 2 < bin.size()) n |= static_cast<unsigned char>(bin[i + 2]);
        enc += b64[(n >> 18) & 63];
        enc += b64[(n >> 12) & 63];
        enc += i + 1 < bin.size() ? b64[(n >> 6) & 63] : '=';
        enc += i + 2 < bin.size() ? b64[n & 63] : '=';
    }
    std::string indices = indicesOverride.empty()
                              ? R"({"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"},{"bufferView":2,"byteOffset":6,"componentType":5123,"count":3,"type":"SCALAR"})"
                              : indicesOverride;
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
      "nodes":[{"translation":[10,0,0],"mesh":0}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2,"material":0},
                               {"attributes":{"POSITION":0,"NORMAL":1},"indices":3,"material":1}]}],
      "materials":[{"name":"Paint","pbrMetallicRoughness":{"baseColorFactor":[0.1,0.2,0.3,1]}},
                   {"name":"LightHead","pbrMetallicRoughness":{"baseColorFactor":[1,0.9,0.7,1]},"emissiveFactor":[1,0.9,0.7]}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
                   {"bufferView":1,"componentType":5126,"count":4,"type":"VEC3"},)" +
           indices + R"(],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":48},
                     {"buffer":0,"byteOffset":96,"byteLength":12}],
      "buffers":[{"byteLength":108,"uri":"data:application/octet-stream;base64,)" +
           enc + R"("}]})";
}

class ModelFile : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("models_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ModelFile, AQuadUnderAMovedNodeKeepsItsPlaceNormalsAndMaterialKinds) {
    frontend::ModelData m;
    std::string why;
    ASSERT_TRUE(frontend::loadModel(write("quad.gltf", quadGltf()), m, why)) << why;
    ASSERT_EQ(m.mesh.indices.size(), 6u);
    ASSERT_EQ(m.mesh.vertices.size(), 8u) << "each primitive brings its vertices";
    for (const auto& v : m.mesh.vertices) {
        EXPECT_LE(v.px, -10.0f) << "the node's translation applies, and x turns round";
        EXPECT_GE(v.px, -11.0f);
        EXPECT_FLOAT_EQ(v.nz, 1.0f);
    }
    EXPECT_EQ(m.mesh.vertices[m.mesh.indices[0]].ca, frontend::kPaint) << "Paint takes the shape's colour";
    const auto& lamp = m.mesh.vertices[m.mesh.indices[3]];
    EXPECT_EQ(lamp.ca, frontend::kOwnColour) << "an emissive material is lit, and glows besides";
    EXPECT_FLOAT_EQ(lamp.cg, 0.9f);
    EXPECT_FLOAT_EQ(lamp.eg, 0.9f);
}

TEST_F(ModelFile, BrokenFilesAreRefusedWithAReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"text.gltf", "this is not json", "not JSON"},
        {"empty.gltf", R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[]}],"scene":0})", "no triangles"},
        {"index.gltf", quadGltf(R"({"bufferView":2,"componentType":5123,"count":6,"type":"SCALAR"},{"bufferView":2,"byteOffset":2,"componentType":5123,"count":3,"type":"SCALAR"})")
                           .replace(quadGltf().find("\"count\":4,\"type\":\"VEC3\",\"min\""), 9, "\"count\":2"),
         "two positions against four normals and indices up to 3"},
        {"reach.gltf", quadGltf(R"({"bufferView":2,"componentType":5125,"count":6,"type":"SCALAR"},{"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"})"),
         "32-bit indices reading past their 12 bytes"},
        {"odd.gltf", quadGltf(R"({"bufferView":2,"componentType":5123,"count":4,"type":"SCALAR"},{"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"})"),
         "4 indices are no whole triangles"},
    };
    for (const Case& c : cases) {
        frontend::ModelData m;
        std::string why;
        EXPECT_FALSE(frontend::loadModel(write(c.name, c.text), m, why)) << c.why;
        EXPECT_FALSE(why.empty()) << c.why;
        EXPECT_TRUE(m.mesh.vertices.empty() && m.mesh.indices.empty()) << c.why;
    }
    frontend::ModelData m;
    std::string why;
    EXPECT_FALSE(frontend::loadModel(dir_ / "missing.gltf", m, why));
    EXPECT_EQ(why, "no such file");
}

// Every committed model reads, is closed in front of its material kinds, and
// has unit normals; the cars have paint, glass and lamps.
TEST(ContentModels, EveryModelLoads) {
    int files = 0;
    for (const auto& e : fs::directory_iterator(fs::path(SANDCREST_CONTENT_DIR) / "models")) {
        if (e.path().extension() != ".gltf") continue;
        ++files;
        frontend::ModelData m;
        std::string why;
        ASSERT_TRUE(frontend::loadModel(e.path(), m, why)) << e.path().filename() << ": " << why;
        EXPECT_GT(m.mesh.indices.size(), 30u) << e.path().filename();
        std::set<float> kinds;
        for (const auto& v : m.mesh.vertices) {
            EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-3f) << e.path().filename();
            kinds.insert(v.ca);
        }
        if (e.path().filename().string().rfind("car_", 0) == 0) {
            EXPECT_EQ(kinds.size(), 2u) << e.path().filename() << ": paint and own colours";
        }
    }
    EXPECT_GE(files, 10);
}

}  // namespace
