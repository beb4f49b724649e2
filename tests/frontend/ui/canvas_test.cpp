// The canvas as the window sees it: the reference canvas mapped into any
// window. Which widgets there are and where a press lands are the engine's
// (tests/engine/ui/canvas_layout_test.cpp).
#include <gtest/gtest.h>

#include "frontend/ui/canvas.h"

namespace {

using frontend::CanvasMapping;

TEST(CanvasMapping, KeepsTheAspectAndCentresTheCanvas) {
    struct Case {
        float w, h;
        float scale, x0, y0;  // where the canvas lands
    };
    const Case cases[] = {
        {1280, 720, 1, 0, 0},         // the reference size
        {640, 360, 0.5f, 0, 0},       // same shape, smaller
        {1000, 700, 0.78125f, 0, 68.75f},  // taller: bars above and below
        {2000, 720, 1, 360, 0},       // wider: bars left and right
    };
    for (const Case& c : cases) {
        CanvasMapping m = CanvasMapping::forWindow(c.w, c.h);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.w << "x" << c.h;
        frontend::PixelRect all = m.canvasArea();
        EXPECT_FLOAT_EQ(all.x0, c.x0);
        EXPECT_FLOAT_EQ(all.y0, c.y0);
        EXPECT_FLOAT_EQ(all.x1, c.w - c.x0);
        EXPECT_FLOAT_EQ(all.y1, c.h - c.y0);
        // The canvas's bottom-left corner is the window's lower-left of the area; y runs up.
        frontend::PixelRect low = m.toWindow({0, 0, 100, 50});
        EXPECT_FLOAT_EQ(low.x0, c.x0);
        EXPECT_FLOAT_EQ(low.y1, c.h - c.y0);
        EXPECT_FLOAT_EQ(low.height(), 50 * c.scale);
        float cx = 0, cy = 0;
        m.toCanvas(low.x0 + 1, low.y1 - 1, cx, cy);
        EXPECT_NEAR(cx, 1 / c.scale, 1e-3f);
        EXPECT_NEAR(cy, 1 / c.scale, 1e-3f);
    }
}

}  // namespace
