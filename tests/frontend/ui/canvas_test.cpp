// The canvas as the window sees it: a canvas of the window's shape around the
// reference one. Which widgets there are and where a press lands are the engine's
// (tests/engine/ui/canvas_layout_test.cpp).
#include <gtest/gtest.h>

#include "frontend/ui/canvas.h"

namespace {

using frontend::CanvasMapping;

TEST(CanvasMapping, TheCanvasFillsTheWindowAtOneScale) {
    struct Case {
        float w, h;
        float scale, canvasW, canvasH;
    };
    const Case cases[] = {
        {1280, 720, 1, 1280, 720},             // the reference size
        {640, 360, 0.5f, 1280, 720},           // same shape, smaller
        {1024, 768, 0.8f, 1280, 960},          // 4:3: the canvas grows upwards
        {2560, 1080, 1.5f, 1706.667f, 720},    // 21:9: it grows sideways
        {1000, 700, 0.78125f, 1280, 896},
    };
    for (const Case& c : cases) {
        CanvasMapping m = CanvasMapping::forWindow(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_FLOAT_EQ(m.scale, c.scale);
        EXPECT_NEAR(m.canvasW, c.canvasW, 1e-2f);
        EXPECT_NEAR(m.canvasH, c.canvasH, 1e-2f);
        frontend::PixelRect all = m.canvasArea();
        EXPECT_NEAR(all.x0, 0, 1e-3f) << "no bars: the canvas is the whole window";
        EXPECT_NEAR(all.y0, 0, 1e-3f);
        EXPECT_NEAR(all.x1, c.w, 1e-2f);
        EXPECT_NEAR(all.y1, c.h, 1e-2f);
        // The canvas's bottom-left corner is the window's bottom-left; y runs up.
        frontend::PixelRect low = m.toWindow({0, 0, 100, 50});
        EXPECT_NEAR(low.y1, c.h, 1e-2f);
        EXPECT_FLOAT_EQ(low.height(), 50 * c.scale) << "sizes never stretch on one axis";
        EXPECT_FLOAT_EQ(low.width(), 100 * c.scale);
        float cx = 0, cy = 0;
        m.toCanvas(low.x0 + 1, low.y1 - 1, cx, cy);
        EXPECT_NEAR(cx, 1 / c.scale, 1e-2f);
        EXPECT_NEAR(cy, 1 / c.scale, 1e-2f);
        // The reference canvas placed at the bottom middle (the on-screen controls).
        CanvasMapping ref = m.reference(0.5f, 0);
        frontend::PixelRect r = ref.canvasArea();
        EXPECT_NEAR(r.y1, c.h, 1e-2f);
        EXPECT_NEAR((r.x0 + r.x1) / 2, c.w / 2, 1e-2f);
        EXPECT_NEAR(r.width(), 1280 * c.scale, 1e-2f);
    }
}

}  // namespace
