// Shader programs and meshes on the GPU, in the hidden window's context: a
// program the driver refuses is 0 and one line in the log naming it, and an
// uploaded mesh feeds each attribute from its own place in the vertex, draws
// the index range it is asked for and nothing past its end.
#include "frontend/render/gl_util.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "frontend/frontend.h"
#include "frontend/hidden_window.h"

namespace {

constexpr int kSide = 8;

const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aGlow;
uniform int uShow;
out vec4 vShown;
void main() {
    vShown = uShow == 0 ? aColor : uShow == 1 ? vec4(aNormal, 1) : uShow == 2 ? vec4(aUv, 0, 1) : aGlow;
    gl_Position = vec4(aPos, 1);
})";
const char* const kFragment = R"(#version 330 core
in vec4 vShown;
out vec4 oColor;
void main() { oColor = vShown; })";

using Rgba = std::array<int, 4>;

class GlUtil : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window_ = frontend_test::openHiddenWindow(64, 64, why_); }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(window_) << "no window: " << why_;
        sc::Log::clear();
        ASSERT_TRUE(target_.make(kSide, kSide));
        glViewport(0, 0, kSide, kSide);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }
    void TearDown() override {
        if (!window_) return;
        target_.release();
        glUseProgram(0);
    }

    static int errorsFrom(const std::string& prefix) {
        int n = 0;
        for (const auto& l : sc::Log::since(0)) n += l.level == sc::LogLevel::Error && l.text.rfind(prefix, 0) == 0;
        return n;
    }
    void clear() {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    Rgba pixel(int x, int y) const {
        std::uint8_t p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    inline static std::unique_ptr<frontend::Frontend> window_;
    inline static std::string why_;
    frontend_test::ColourTarget target_;
};

// The whole viewport as two triangles: lower right first, then upper left.
frontend::MeshData quad() {
    frontend::MeshData m;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        frontend::Vertex v{};
        v.px = c[0], v.py = c[1], v.pz = 0;
        v.nx = 0.2f, v.ny = 0.4f, v.nz = 0.6f;
        v.cr = 1, v.cg = 0, v.cb = 0, v.ca = 1;
        v.u = 0.8f, v.v = 0.6f;
        v.er = 0, v.eg = 0, v.eb = 1, v.opacity = 1;
        m.vertices.push_back(v);
    }
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

TEST_F(GlUtil, AProgramTheDriverRefusesIsZeroAndSaysWhichAndWhy) {
    struct Case {
        const char* why;
        std::string vertex, fragment;
        const char* logged;  // the start of the one error line
    };
    const std::string badFragment = "#version 330 core\nout vec4 oColor;\nvoid main() { oColor = nothing; }";
    // A vertex shader with no main compiles, and the pair does not link.
    const std::string noMain = "#version 330 core\nvoid helper() { gl_Position = vec4(0); }";
    const Case cases[] = {
        {"a vertex shader that does not compile", "#version 330 core\nvoid main() { gl_Position = nope; }", kFragment,
         "Shader test (vertex) refused by the driver: "},
        {"a fragment shader that does not compile", kVertex, badFragment, "Shader test (fragment) refused by the driver: "},
        {"both", "not glsl", "not glsl either", "Shader test (vertex) refused by the driver: "},
        {"a pair that does not link", noMain, kFragment, "Shader program test refused by the driver: "},
    };
    for (const Case& c : cases) {
        sc::Log::clear();
        EXPECT_EQ(frontend::buildProgram("test", c.vertex.c_str(), c.fragment.c_str()), 0u) << c.why;
        EXPECT_EQ(errorsFrom(c.logged), 1) << c.why;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.why;
    }
    sc::Log::clear();
    GLuint good = frontend::buildProgram("test", kVertex, kFragment);
    EXPECT_NE(good, 0u);
    EXPECT_EQ(sc::Log::size(), 0u);
    GLint linked = 0;
    glGetProgramiv(good, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    glDeleteProgram(good);
}

TEST_F(GlUtil, AnUploadedMeshFeedsEachAttributeFromItsOwnPlace) {
    GLuint program = frontend::buildProgram("test", kVertex, kFragment);
    ASSERT_NE(program, 0u);
    glUseProgram(program);
    frontend::GpuMesh mesh;
    mesh.upload(quad());
    EXPECT_FALSE(mesh.empty());
    struct Case {
        int show;
        const char* what;
        Rgba want;
    };
    const Case cases[] = {
        {0, "colour", {255, 0, 0, 255}},
        {1, "normal", {51, 102, 153, 255}},
        {2, "texture coordinates", {204, 153, 0, 255}},
        {3, "glow and opacity", {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        glUniform1i(glGetUniformLocation(program, "uShow"), c.show);
        clear();
        mesh.draw();
        const Rgba got = pixel(kSide / 2, kSide / 2);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.want[k], 2) << c.what << ", channel " << k;
    }
    mesh.release();
    glDeleteProgram(program);
}

TEST_F(GlUtil, ARangeDrawsItsTrianglesAndNothingPastTheEnd) {
    GLuint program = frontend::buildProgram("test", kVertex, kFragment);
    ASSERT_NE(program, 0u);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uShow"), 0);
    frontend::GpuMesh mesh;
    mesh.upload(quad());
    struct Case {
        frontend::IndexRange range;
        bool lowerRight, upperLeft;
    };
    const Case cases[] = {
        {{0, 6}, true, true},   {{0, 3}, true, false}, {{3, 3}, false, true},
        {{3, 6}, false, false},  // past the end: nothing
        {{6, 3}, false, false}, {{0, 0}, false, false},
    };
    for (const Case& c : cases) {
        clear();
        mesh.draw(c.range);
        EXPECT_EQ(pixel(kSide - 1, 0)[0] > 200, c.lowerRight) << c.range.first << "+" << c.range.count << ", lower right";
        EXPECT_EQ(pixel(0, kSide - 1)[0] > 200, c.upperLeft) << c.range.first << "+" << c.range.count << ", upper left";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Uploaded again, the same buffers take the new data: one triangle now.
    frontend::MeshData half = quad();
    half.indices.resize(3);
    const GLuint vao = mesh.vao;
    mesh.upload(half);
    EXPECT_EQ(mesh.vao, vao);
    EXPECT_EQ(mesh.indexCount, 3);
    clear();
    mesh.draw();
    EXPECT_GT(pixel(kSide - 1, 0)[0], 200);
    EXPECT_EQ(pixel(0, kSide - 1)[0], 0);
    clear();
    mesh.draw({0, 6});
    EXPECT_EQ(pixel(kSide - 1, 0)[0], 0) << "a range past the new end draws nothing";

    mesh.release();
    EXPECT_TRUE(mesh.empty());
    EXPECT_EQ(mesh.vao, 0u);
    clear();
    mesh.draw();
    EXPECT_EQ(pixel(kSide - 1, 0)[0], 0) << "released: nothing to draw";
    glDeleteProgram(program);
}

}  // namespace
