// glTF models read into the renderer's mesh data: the committed models, a small
// hand-written file whose every number is known, files that must be refused,
// and what the loader makes of each thing a glTF model can carry, from the
// small files tools/gen_models.py writes under tests/fixtures/models/ (in
// glTF's own right-handed space, as an exporter writes them).
//
// The world is left-handed with x to the right seen from behind a model: a
// glTF point (x, y, z) lands at (-x, y, z), and a front face winds
// counter-clockwise seen from outside in a right-handed reading of the axes,
// so cross(b - a, c - a) points out of it.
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

// The features, one fixture model each.
fs::path fixture(const std::string& name) { return fs::path(SANDCREST_TEST_DIR) / "fixtures" / "models" / name; }

frontend::ModelData load(const std::string& name) {
    frontend::ModelData m;
    std::string why;
    EXPECT_TRUE(frontend::loadModel(fixture(name), m, why)) << name << ": " << why;
    return m;
}

sc::Vec3 position(const frontend::Vertex& v) { return {v.px, v.py, v.pz}; }

// The outward direction of triangle t as its winding says.
sc::Vec3 faceNormal(const frontend::MeshData& m, std::size_t t) {
    sc::Vec3 a = position(m.vertices[m.indices[t]]), b = position(m.vertices[m.indices[t + 1]]),
             c = position(m.vertices[m.indices[t + 2]]);
    return sc::Vec3::cross(b - a, c - a);
}

TEST(ModelFeatures, TheChiralityTriangleKeepsItsRightAngleOnTheModelsLeftAndFacesForward) {
    auto m = load("chirality.gltf");
    ASSERT_EQ(m.mesh.indices.size(), 3u);
    // glTF (1, 0, 0) is to the viewer's right seen from the front: the model's
    // left, which in the world is -x.
    bool corner = false, left = false, up = false;
    for (const auto& v : m.mesh.vertices) {
        corner |= v.px == 0 && v.py == 0 && v.pz == 0;
        left |= std::fabs(v.px + 1) < 1e-6f && v.py == 0;
        up |= v.px == 0 && std::fabs(v.py - 1) < 1e-6f;
        EXPECT_NEAR(v.nz, 1, 1e-6f) << "worked-out normals face the world's forward, as the front faces glTF +Z";
    }
    EXPECT_TRUE(corner && left && up);
    EXPECT_GT(faceNormal(m.mesh, 0).z, 0) << "front faces stay front faces";
}

TEST(ModelFeatures, ANegativeScaleNodeMirrorsTheBoxAndKeepsItsFacesOutward) {
    auto m = load("negative_scale.gltf");
    ASSERT_EQ(m.mesh.indices.size(), 72u) << "two boxes";
    int left = 0, right = 0;
    for (std::size_t t = 0; t < m.mesh.indices.size(); t += 3) {
        sc::Vec3 at = position(m.mesh.vertices[m.mesh.indices[t]]);
        // glTF x -1 (the plain box) lands at world +1, the mirrored one at -1.
        sc::Vec3 centre{at.x > 0 ? 1.0f : -1.0f, 0, 0};
        (at.x > 0 ? right : left)++;
        sc::Vec3 face = faceNormal(m.mesh, t);
        sc::Vec3 mid = (position(m.mesh.vertices[m.mesh.indices[t]]) + position(m.mesh.vertices[m.mesh.indices[t + 1]]) +
                        position(m.mesh.vertices[m.mesh.indices[t + 2]])) * (1.0f / 3) - centre;
        EXPECT_GT(sc::Vec3::dot(face, mid), 0) << "triangle " << t / 3 << " winds outward";
        const auto& v = m.mesh.vertices[m.mesh.indices[t]];
        EXPECT_GT(sc::Vec3::dot({v.nx, v.ny, v.nz}, mid), 0) << "triangle " << t / 3 << ": its normal points out";
    }
    EXPECT_EQ(left, 12);
    EXPECT_EQ(right, 12);
    // The front face (glTF +Z, red) faces the world's forward on both.
    for (const auto& v : m.mesh.vertices)
        if (v.nz > 0.5f) {
            EXPECT_TRUE(v.cr > 0.9f && v.cb < 0.1f) << "the red face is in front";
        }
}

TEST(ModelFeatures, VertexColoursMultiplyTheBaseColour) {
    auto m = load("coloured_box.gltf");
    ASSERT_EQ(m.mesh.vertices.size(), 24u);
    struct Face {
        sc::Vec3 normal;
        float r, g, b;
    };
    // COLOR_0 (normalized bytes) times the factor (1, 0.5, 1); glTF +X is world -X.
    const Face faces[] = {{{-1, 0, 0}, 1, 0.5f, 0}, {{1, 0, 0}, 0, 0.5f, 1}, {{0, 1, 0}, 1, 0.5f, 1},
                          {{0, -1, 0}, 64 / 255.0f, 32 / 255.0f, 64 / 255.0f}, {{0, 0, 1}, 1, 0, 0}, {{0, 0, -1}, 0, 0, 1}};
    for (const Face& f : faces) {
        int seen = 0;
        for (const auto& v : m.mesh.vertices) {
            if (sc::Vec3::dot({v.nx, v.ny, v.nz}, f.normal) < 0.99f) continue;
            ++seen;
            EXPECT_NEAR(v.cr, f.r, 1e-3f);
            EXPECT_NEAR(v.cg, f.g, 1e-3f);
            EXPECT_NEAR(v.cb, f.b, 1e-3f);
            EXPECT_EQ(v.ca, frontend::kOwnColour);
            EXPECT_EQ(v.opacity, 1.0f);
        }
        EXPECT_EQ(seen, 4) << "face " << f.normal.x << " " << f.normal.y << " " << f.normal.z;
    }
}

// The same 2 x 2 picture from a data URI, a .glb's buffer view and a JPEG file
// beside the model: read upright through TEXCOORD_0, nearest and clamped.
TEST(ModelFeatures, TexturedQuadsReadTheirPictureFromEverywhereItCanBe) {
    struct Case {
        const char* file;
        int size;       // the picture's side in pixels
        int tolerance;  // JPEG is lossy
    };
    for (const Case& c : {Case{"textured_quad.gltf", 2, 0}, Case{"textured_quad.glb", 2, 0}, Case{"textured_quad_jpeg.gltf", 16, 6}}) {
        SCOPED_TRACE(c.file);
        auto m = load(c.file);
        ASSERT_EQ(m.parts.size(), 1u);
        ASSERT_EQ(m.parts[0].image, 0);
        ASSERT_EQ(m.images.size(), 1u);
        const sc::Bitmap& img = m.images[0];
        ASSERT_EQ(img.w, c.size);
        ASSERT_EQ(img.h, c.size);
        auto px = [&](int x, int y, int k) { return static_cast<int>(img.rgba[static_cast<std::size_t>((y * img.w + x) * 4 + k)]); };
        const int last = c.size - 1;
        EXPECT_NEAR(px(0, 0, 0), 230, c.tolerance) << "red at the top left";
        EXPECT_NEAR(px(last, 0, 1), 200, c.tolerance) << "green at the top right";
        EXPECT_NEAR(px(0, last, 2), 230, c.tolerance) << "blue at the bottom left";
        EXPECT_NEAR(px(last, last, 0), 240, c.tolerance) << "white at the bottom right";
        EXPECT_EQ(px(0, 0, 3), 255);
        EXPECT_EQ(m.parts[0].sampling.minFilter, 0x2600) << "NEAREST";
        EXPECT_EQ(m.parts[0].sampling.wrapS, 0x812F) << "CLAMP_TO_EDGE";
        // The picture's top left (uv 0, 0) is the quad's top corner on the model's
        // right, glTF -x: world +x.
        for (const auto& v : m.mesh.vertices) {
            EXPECT_EQ(v.u, v.px > 0 ? 0.0f : 1.0f);
            EXPECT_EQ(v.v, v.py > 0 ? 0.0f : 1.0f);
        }
        EXPECT_GT(faceNormal(m.mesh, 0).z, 0);
        EXPECT_TRUE(m.warnings.empty()) << m.warnings.front();
    }
}

TEST(ModelFeatures, StripsAndFansBecomeFrontFacingTriangles) {
    auto m = load("strip_fan.gltf");
    ASSERT_EQ(m.mesh.indices.size(), (6 + 6) * 3u) << "six strip triangles and six fan triangles";
    float area = 0;
    for (std::size_t t = 0; t < m.mesh.indices.size(); t += 3) {
        sc::Vec3 n = faceNormal(m.mesh, t);
        EXPECT_GT(n.z, 0) << "triangle " << t / 3 << " faces forward";
        area += n.length() / 2;
    }
    // The strip is 1.5 x 0.4; the fan a hexagon of radius 0.4.
    EXPECT_NEAR(area, 1.5f * 0.4f + 6 * 0.4f * 0.4f * std::sqrt(3.0f) / 4, 1e-3f) << "no triangle missing or doubled";
}

TEST(ModelFeatures, SparseValuesLiftTheirColumns) {
    auto m = load("sparse.gltf");
    ASSERT_FALSE(m.mesh.vertices.empty());
    for (const auto& v : m.mesh.vertices) {
        int column = static_cast<int>(std::lround((-v.px + 1) / 0.25f));
        bool lifted = column == 2 || column == 3 || column == 6 || column == 7;
        float bottom = lifted ? 0.1f : -0.5f;
        EXPECT_TRUE(std::fabs(v.py - bottom) < 1e-5f || std::fabs(v.py - bottom - 0.3f) < 1e-5f)
            << "column " << column << " at y " << v.py;
    }
}

TEST(ModelFeatures, MaterialsCarryTheirSidesAlphaModesAndGlow) {
    auto sides = load("double_sided.gltf");
    ASSERT_EQ(sides.parts.size(), 2u);
    for (const auto& p : sides.parts) {
        float x = sides.mesh.vertices[sides.mesh.indices[p.range.first]].px;
        EXPECT_EQ(p.doubleSided, x < 0) << "the green triangle (glTF +x, world -x) is double-sided";
    }

    auto alpha = load("alpha_modes.gltf");
    ASSERT_EQ(alpha.parts.size(), 3u);
    for (const auto& p : alpha.parts) {
        const auto& v = alpha.mesh.vertices[alpha.mesh.indices[p.range.first]];
        if (v.px < -0.6f) {
            EXPECT_EQ(p.alpha, frontend::AlphaMode::Opaque);
        } else if (v.px > 0.6f) {
            EXPECT_EQ(p.alpha, frontend::AlphaMode::Blend);
            EXPECT_FLOAT_EQ(v.opacity, 0.5f);
        } else {
            EXPECT_EQ(p.alpha, frontend::AlphaMode::Mask);
            EXPECT_FLOAT_EQ(p.cutoff, 0.5f);
            EXPECT_EQ(p.image, 0);
        }
    }
    ASSERT_EQ(alpha.images.size(), 1u);
    EXPECT_EQ(alpha.images[0].w, 2);
    EXPECT_EQ(alpha.images[0].rgba[3], 0) << "the left pixel is clear";

    auto lamp = load("emissive_lamp.gltf");
    for (const auto& v : lamp.mesh.vertices) {
        EXPECT_FLOAT_EQ(v.er, 2) << "the emissive colour times its strength";
        EXPECT_FLOAT_EQ(v.eg, 1);
        EXPECT_FLOAT_EQ(v.eb, 0);
        EXPECT_EQ(v.cr + v.cg + v.cb, 0);
    }
    EXPECT_TRUE(lamp.warnings.empty()) << "the strength is read, not left out";
}

TEST(ModelFeatures, PointsAndLinesAreLeftOutWithOneWarning) {
    auto m = load("lines_and_points.gltf");
    EXPECT_EQ(m.mesh.indices.size(), 3u) << "the triangle alone";
    ASSERT_EQ(m.warnings.size(), 1u);
    EXPECT_NE(m.warnings[0].find("points and lines"), std::string::npos) << m.warnings[0];
}

// Hostile and broken files: each refused (or its picture dropped) with a
// short reason that never holds the file's data.
class HostileModel : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hostile_models_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "inner");
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    static std::string readAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir_;
};

TEST_F(HostileModel, ABufferThatLiesAboutItsSizeGivesAShortReasonWithoutTheData) {
    // 3 MB of base64 under a byteLength that claims more.
    std::string uri = "data:application/octet-stream;base64," + std::string(3u << 20, 'A');
    auto file = write("liar.gltf", R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":99999999,"uri":")" + uri + R"("}]})");
    frontend::ModelData m;
    std::string why;
    EXPECT_FALSE(frontend::loadModel(file, m, why));
    EXPECT_FALSE(why.empty());
    EXPECT_LE(why.size(), frontend::kMaxReason);
    EXPECT_EQ(why.find("AAAAAAAA"), std::string::npos) << why.substr(0, 400);
}

TEST_F(HostileModel, CapsRefuseBigFilesAndModelsAndDropBigPictures) {
    frontend::ModelData m;
    std::string why;
    frontend::ModelLimits small;
    small.maxFileBytes = 1000;  // coloured_box.gltf is about 2 kB
    EXPECT_FALSE(frontend::loadModel(fixture("coloured_box.gltf"), m, why, small));
    EXPECT_NE(why.find("over the cap"), std::string::npos) << why;

    frontend::ModelLimits few;
    few.maxVertices = 20;  // the box has 24
    EXPECT_FALSE(frontend::loadModel(fixture("coloured_box.gltf"), m, why, few));
    EXPECT_NE(why.find("vertices"), std::string::npos) << why;
    EXPECT_TRUE(m.mesh.vertices.empty());
    few.maxVertices = 30;  // two boxes of 24: each fits, both do not
    EXPECT_FALSE(frontend::loadModel(fixture("negative_scale.gltf"), m, why, few));
    EXPECT_NE(why.find("vertices"), std::string::npos) << why;

    frontend::ModelLimits tiny;
    tiny.image = {8, 8, 64};  // the JPEG is 16 x 16
    ASSERT_TRUE(frontend::loadModel(fixture("textured_quad_jpeg.gltf"), m, why, tiny)) << why;
    ASSERT_EQ(m.warnings.size(), 1u);
    EXPECT_NE(m.warnings[0].find("exceeds the limits"), std::string::npos) << m.warnings[0];
    EXPECT_EQ(m.parts[0].image, -1) << "drawn without its picture";
}

TEST_F(HostileModel, BrokenPicturesAndFilesOutsideTheFolderAreNotRead) {
    std::string model = readAll(fixture("textured_quad_jpeg.gltf"));
    std::string secret = readAll(fixture("textured_quad_jpeg.jpg"));
    std::ofstream(dir_ / "secret.jpg", std::ios::binary) << secret;
    struct Case {
        const char* uri;
        const char* file;  // written beside the model, if any
        std::string bytes;
        const char* expect;
    };
    const Case cases[] = {
        {"textured_quad_jpeg.jpg", "textured_quad_jpeg.jpg", secret.substr(0, 300), "JPEG decode"},
        {"textured_quad_jpeg.jpg", "textured_quad_jpeg.jpg", "GIF89a not a picture we read", "neither PNG nor JPEG"},
        {"../secret.jpg", nullptr, "", "image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        std::string text = model;
        text.replace(text.find("textured_quad_jpeg.jpg"), 22, c.uri);
        fs::path file = dir_ / "inner" / "quad.gltf";
        std::ofstream(file, std::ios::binary) << text;
        if (c.file) std::ofstream(dir_ / "inner" / c.file, std::ios::binary) << c.bytes;
        frontend::ModelData m;
        std::string why;
        ASSERT_TRUE(frontend::loadModel(file, m, why)) << why;
        EXPECT_EQ(m.parts[0].image, -1);
        ASSERT_FALSE(m.warnings.empty());
        EXPECT_NE(m.warnings[0].find(c.expect), std::string::npos) << m.warnings[0];
        for (const auto& w : m.warnings) EXPECT_LE(w.size(), frontend::kMaxReason);
        fs::remove(dir_ / "inner" / "textured_quad_jpeg.jpg");
    }
}

TEST_F(HostileModel, ARequiredExtensionWeDoNotReadRefusesTheModel) {
    std::string text = readAll(fixture("chirality.gltf"));
    text.insert(1, R"("extensionsRequired":["KHR_draco_mesh_compression"],"extensionsUsed":["KHR_draco_mesh_compression"],)");
    frontend::ModelData m;
    std::string why;
    EXPECT_FALSE(frontend::loadModel(write("draco.gltf", text), m, why));
    EXPECT_NE(why.find("KHR_draco_mesh_compression"), std::string::npos) << why;
}

TEST_F(HostileModel, NodesSharedLevelAfterLevelAreRefusedNotWalkedForever) {
    // 40 levels, each node naming the next one twice: 2^40 walks.
    std::string nodes;
    for (int i = 0; i < 40; ++i) nodes += "{\"children\":[" + std::to_string(i + 1) + "," + std::to_string(i + 1) + "]},";
    nodes += "{}";
    frontend::ModelData m;
    std::string why;
    EXPECT_FALSE(frontend::loadModel(
        write("shared.gltf", R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[)" + nodes + "]}"), m, why));
    EXPECT_NE(why.find("nodes to walk"), std::string::npos) << why;
}

TEST_F(HostileModel, QuantizedPositionsAreReadWhenTheFileRequiresThem) {
    // The chirality triangle with unsigned byte positions (KHR_mesh_quantization).
    auto file = write("quantized.gltf", R"({"asset":{"version":"2.0"},"extensionsUsed":["KHR_mesh_quantization"],
      "extensionsRequired":["KHR_mesh_quantization"],"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
      "accessors":[{"bufferView":0,"componentType":5121,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}],
      "bufferViews":[{"buffer":0,"byteLength":12,"byteStride":4}],
      "buffers":[{"byteLength":12,"uri":"data:application/octet-stream;base64,AAAAAAEAAAAAAQAA"}]})");
    frontend::ModelData m;
    std::string why;
    ASSERT_TRUE(frontend::loadModel(file, m, why)) << why;
    ASSERT_EQ(m.mesh.vertices.size(), 3u);
    int left = 0, up = 0;
    for (const auto& v : m.mesh.vertices) left += v.px == -1.0f, up += v.py == 1.0f;
    EXPECT_EQ(left, 1);
    EXPECT_EQ(up, 1);
    EXPECT_TRUE(m.warnings.empty()) << m.warnings.front();
}

TEST(ShortReason, CutsDataUrisAndLongLinesAndFoldsLineBreaks) {
    std::string longUri = "bad buffer: data:application/octet-stream;base64," + std::string(100000, 'Q') + "\" end";
    std::string r = frontend::shortReason(longUri);
    EXPECT_LE(r.size(), frontend::kMaxReason);
    EXPECT_EQ(r.find("QQQQ"), std::string::npos) << r;
    EXPECT_NE(r.find("end"), std::string::npos) << "what follows the data is kept: " << r;
    EXPECT_EQ(frontend::shortReason("one\ntwo\n"), "one two");
    EXPECT_EQ(frontend::shortReason(std::string(5000, 'x')).size(), frontend::kMaxReason);
}

}  // namespace
