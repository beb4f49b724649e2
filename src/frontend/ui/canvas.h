#pragma once
// The UI canvas as the window sees it: which widgets there are, where, in what
// order, and which one a pointer lands on. No drawing here (canvas_view does it).
//
// - The engine lays widgets out on a canvas of the window's shape (origin bottom
//   left, CanvasLayout::sizeFor): the 1280 x 720 reference canvas scaled to fit
//   the window, and the longer side grown to fill it. One scale on both axes;
//   the canvas covers the whole window.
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
    float canvasW = sc::UiRect::kCanvasW, canvasH = sc::UiRect::kCanvasH;  // the canvas's size in units

    static CanvasMapping forWindow(float width, float height);
    PixelRect toWindow(const sc::UiRect::Box& box) const;
    // Window pixels to canvas units (origin bottom left).
    void toCanvas(float wx, float wy, float& cx, float& cy) const;
    PixelRect canvasArea() const { return toWindow({0, 0, canvasW, canvasH}); }
    // The mapping of a 1280 x 720 reference canvas placed in this one at (ax, ay)
    // (0 or 1 an edge, 0.5 the middle; 0, 0 bottom-left): things drawn on the
    // reference (the on-screen controls, a full-screen ad) keep to that edge.
    CanvasMapping reference(float ax, float ay) const;
};

using sc::CanvasItem;
using sc::collectCanvas;
using sc::pickWidget;

// Whether something on the canvas takes a pointer at window point (wx, wy): a
// widget or a panel (any raycast target).
bool takesPointer(const std::vector<CanvasItem>& items, const CanvasMapping& map, float wx, float wy);

}  // namespace frontend
