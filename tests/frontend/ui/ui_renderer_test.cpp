// The canvas as the window draws it over the scene: panels and buttons where
// the layout puts them, text in the font's glyphs and solid fills in their
// colour, read back from real frames.
#include <gtest/gtest.h>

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

}  // namespace
