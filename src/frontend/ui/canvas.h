#pragma once
// The UI canvas as the window sees it: which widgets there are, where, in what
// order, and which one a pointer lands on. No drawing here (canvas_view does it).
//
// - The engine lays widgets out on a 1280 x 720 reference canvas (origin bottom
//   left). The window shows that canvas as large as fits, centred, with the
//   same scale on both axes; the bars left over show the 3D scene.
// - Items and what a pointer lands on: engine/ui/canvas_layout.h (the runner's
//   presses land the same way).
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/widgets.h"

namespace frontend {

// Window pixels, origin top left.
struct PixelRect {
    float x0, y0, x1, y1;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct CanvasMapping {
    float scale = 1;
    float offsetX = 0, offsetY = 0;  // window pixels of the canvas's top-left corner
    float windowW = sc::UiRect::kCanvasW, windowH = sc::UiRect::kCanvasH;

    static CanvasMapping forWindow(float width, float height);
    PixelRect toWindow(const sc::UiRect::Box& box) const;
    // Window pixels to canvas units (origin bottom left).
    void toCanvas(float wx, float wy, float& cx, float& cy) const;
    PixelRect canvasArea() const { return toWindow({0, 0, sc::UiRect::kCanvasW, sc::UiRect::kCanvasH}); }
    // The mapping of the canvas as laid out in its safe area (canvas_layout.h):
    // reference-canvas points drawn through it land where the widgets are.
    CanvasMapping within(const sc::CanvasLayout::Fit& fit) const;
};

using sc::CanvasItem;
using sc::collectCanvas;
using sc::pickWidget;

// Whether something on the canvas takes a pointer at window point (wx, wy): a
// widget or a panel (any raycast target).
bool takesPointer(const std::vector<CanvasItem>& items, const CanvasMapping& map, float wx, float wy);

}  // namespace frontend
