#pragma once
// Small helpers over raw OpenGL: shader programs and meshes on the GPU.
// A shader that does not compile is a programmer mistake in this folder's
// sources, but a driver can still refuse one: it is logged with the driver's
// message and the program id is 0, which draws nothing.
#include <cstdint>

#include "frontend/render/gl.h"
#include "frontend/render/mesh_builder.h"

namespace frontend {

GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource);

// A mesh uploaded once: positions at attribute 0, normals at 1, colours at 2,
// texture coordinates at 3, glow and opacity at 4.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;

    void upload(const MeshData& data);
    void draw() const;
    void draw(IndexRange range) const;
    void release();
    bool empty() const { return indexCount == 0; }
};

}  // namespace frontend
