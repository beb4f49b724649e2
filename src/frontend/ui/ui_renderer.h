#pragma once
// Draws Dear ImGui's draw data with OpenGL 3.3: the canvas, the driving
// controls, the banners and the debug windows, over the 3D scene.
//
// Our own in place of ImGui's stock OpenGL renderer for one reason: on a
// software rasteriser every HUD pixel costs, and most are solid fills (panels,
// buttons, the on-screen wheel and pedals, edge fringes). ImGui draws those
// from a white texel of its font atlas; here a vertex on that texel marks its
// triangle solid, and a solid pixel is its colour with no texture read. Text
// and pictures read their texture at its one level, with no derivatives.
#include "frontend/render/gl.h"

struct ImDrawData;

namespace frontend {

class UiRenderer {
public:
    // Needs the window's context current and ImGui's fonts added: it uploads
    // the font atlas and gives ImGui its texture.
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws into the bound framebuffer, `data` in ImGui's display coordinates.
    // Leaves blending and the scissor test off.
    void draw(const ImDrawData* data);

private:
    void setState(const ImDrawData& data, int fbWidth, int fbHeight) const;

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, fontTexture_ = 0;
    GLint projAt_ = -1, textureAt_ = -1, whiteAt_ = -1, atlasAt_ = -1;
};

}  // namespace frontend
