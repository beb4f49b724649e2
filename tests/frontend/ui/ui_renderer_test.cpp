// The canvas as the window draws it over the scene: panels and buttons where
// the layout puts them, text in the font's glyphs and solid fills in their
// colour, read back from real frames. And the renderer on its own, drawing
// ImGui lists of our making into a small target: clip rectangles where ImGui
// puts them, and a picture read as a picture wherever its coordinates fall.
#include "frontend/ui/ui_renderer.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cstdint>
#include <functional>

#include "frontend/window_fixture.h"

namespace {

using frontend_test::kH;
using frontend_test::kW;
using frontend_test::Render;
using frontend_test::Rgb;

TEST_F(Render, CanvasPanelsAndButtonsSitWhereTheLayoutPutsThem) {
    // On a 320 x 180 window the canvas is a quarter of its reference size.
    show(R"({ "name": "Ui", "objects": [
      { "name": "Canvas", "components": [ { "type": "UiRect", "fields": { "size": [1280, 720, 0] } } ], "children": [
        { "name": "Panel", "components": [ { "type": "UiRect", "fields": { "anchor": [0.25, 0.75, 0], "size": [200, 100, 0], "color": [0, 0.8, 0, 1] } } ] },
        { "name": "On", "components": [ { "type": "UiRect", "fields": { "anchor": [0.25, 0.25, 0], "size": [200, 100, 0], "color": [0.2, 0.4, 0.9, 1] } },
                                        { "type": "Button" } ] },
        { "name": "Off", "components": [ { "type": "UiRect", "fields": { "anchor": [0.75, 0.25, 0], "size": [200, 100, 0], "color": [0.2, 0.4, 0.9, 1] } },
                                         { "type": "Button", "fields": { "interactable": false } } ] } ] } ] })");
    Rgb panel = at(80, 45);  // canvas (320, 540) -> window (80, 45)
    EXPECT_LT(panel.r, 10);
    EXPECT_GT(panel.g, 190);
    Rgb beside = at(80 + 30, 45);
    EXPECT_FALSE(beside.r < 10 && beside.g > 190) << "the panel is 50 px wide here";
    Rgb on = at(80, 135), off = at(240, 135);
    EXPECT_GT(on.b, 200);
    EXPECT_LT(off.b, on.b - 40) << "a button that is not interactable is greyed out";
}

TEST_F(Render, TextReadsTheFontWhileSolidFillsKeepTheirColour) {
    // A white line of text on a black panel: glyphs, not boxes, however the fills are drawn.
    show(R"({ "name": "Ui", "objects": [
      { "name": "Canvas", "components": [ { "type": "UiRect", "fields": { "size": [1280, 720, 0] } } ], "children": [
        { "name": "Panel", "components": [ { "type": "UiRect", "fields": { "size": [1200, 400, 0], "color": [0, 0, 0, 1] } },
                                           { "type": "Text", "fields": { "text": "MMMM llll WWWW", "fontSize": 120, "color": [1, 1, 1, 1] } } ] } ] } ] })");
    int lit = 0, dark = 0, other = 0;
    for (int y = 70; y < 110; ++y) {
        for (int x = 20; x < 300; ++x) {
            Rgb c = at(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200) ++lit;
            else if (c.r < 8 && c.g < 8 && c.b < 8) ++dark;
            else ++other;
        }
    }
    const int all = 40 * 280;
    EXPECT_GT(lit, all / 20) << "the text is drawn";
    EXPECT_GT(dark, all / 3) << "the panel is solid black between the glyphs, not a box per glyph";
    EXPECT_GT(other, 0) << "glyph edges are smoothed";
}

// A UiRenderer in the hidden window's GL context, with an ImGui context of its
// own, drawing into a 64 x 64 target of its own.
class UiRendererAlone : public ::testing::Test {
protected:
    static constexpr int kSide = 64;
    static void SetUpTestSuite() { window_ = frontend_test::openHiddenWindow(kSide, kSide, why_); }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(window_) << "no window: " << why_;
        windowUi_ = ImGui::GetCurrentContext();
        ui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(ui_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(kSide, kSide);
        io.Fonts->AddFontDefault();
        renderer_ = std::make_unique<frontend::UiRenderer>();
        ASSERT_TRUE(target_.make(kSide, kSide));
    }
    void TearDown() override {
        if (!window_) return;
        renderer_.reset();
        ImGui::DestroyContext(ui_);
        ImGui::SetCurrentContext(windowUi_);
        target_.release();
    }

    // One frame: `fill` adds to the background list, the renderer draws it on black.
    void draw(const std::function<void(ImDrawList&)>& fill) {
        ImGui::GetIO().DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        fill(*ImGui::GetBackgroundDrawList());
        ImGui::Render();
        glViewport(0, 0, kSide, kSide);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer_->draw(ImGui::GetDrawData());
    }
    // The pixel at (x, y) from the top left, as ImGui counts.
    std::array<int, 3> at(int x, int y) const {
        std::uint8_t p[4] = {};
        glReadPixels(x, kSide - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    bool lit(int x, int y) const { return at(x, y)[1] > 200; }

    inline static std::unique_ptr<frontend::Frontend> window_;
    inline static std::string why_;
    ImGuiContext* windowUi_ = nullptr;
    ImGuiContext* ui_ = nullptr;
    std::unique_ptr<frontend::UiRenderer> renderer_;
    frontend_test::ColourTarget target_;
};

TEST_F(UiRendererAlone, FillsAreClippedWhereImGuiClipsThem) {
    // A green fill over the whole target, clipped to a box in its upper left.
    draw([](ImDrawList& dl) {
        dl.PushClipRect(ImVec2(8, 4), ImVec2(24, 16));
        dl.AddRectFilled(ImVec2(0, 0), ImVec2(kSide, kSide), IM_COL32(0, 255, 0, 255));
        dl.PopClipRect();
    });
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{16, 10, true}, {9, 5, true}, {23, 15, true},  {4, 10, false},
                          {30, 10, false}, {16, 2, false}, {16, 20, false}, {16, kSide - 10, false}};
    for (const Case& c : cases) EXPECT_EQ(lit(c.x, c.y), c.inside) << "(" << c.x << ", " << c.y << ")";
    // Unclipped, a fill is where its corners say, y down.
    draw([](ImDrawList& dl) { dl.AddRectFilled(ImVec2(0, 0), ImVec2(kSide, 8), IM_COL32(0, 255, 0, 255)); });
    EXPECT_TRUE(lit(kSide / 2, 2));
    EXPECT_FALSE(lit(kSide / 2, kSide - 3));
}

TEST_F(UiRendererAlone, APictureIsReadAsAPictureEvenAtTheAtlasWhiteTexel) {
    // A 1 x 1 picture, blue; drawn at the font atlas's "no texture" coordinates,
    // which in any other texture are just a place in the picture.
    GLuint picture = 0;
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    const std::uint8_t blue[4] = {0, 0, 255, 255};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, blue);
    glBindTexture(GL_TEXTURE_2D, 0);
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    draw([&](ImDrawList& dl) {
        dl.AddRectFilled(ImVec2(0, 0), ImVec2(kSide, kSide / 2), IM_COL32(255, 255, 255, 255));
        dl.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture)), ImVec2(0, kSide / 2), ImVec2(kSide, kSide),
                    white, white, IM_COL32(255, 255, 255, 255));
    });
    const auto fill = at(kSide / 2, kSide / 4), image = at(kSide / 2, kSide * 3 / 4);
    EXPECT_GT(fill[0], 240) << "a solid fill from the atlas is its colour: white";
    EXPECT_GT(fill[1], 240);
    EXPECT_LT(image[0], 15) << "the picture's blue, not the vertex colour's white";
    EXPECT_GT(image[2], 240);
    glDeleteTextures(1, &picture);
}

}  // namespace
