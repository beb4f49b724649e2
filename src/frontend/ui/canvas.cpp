#include "frontend/ui/canvas.h"

#include <algorithm>

namespace frontend {

CanvasMapping CanvasMapping::forWindow(float width, float height) {
    CanvasMapping m;
    m.windowW = std::max(1.0f, width);
    m.windowH = std::max(1.0f, height);
    m.scale = std::min(m.windowW / sc::UiRect::kCanvasW, m.windowH / sc::UiRect::kCanvasH);
    sc::CanvasLayout::Size s = sc::CanvasLayout::sizeFor(m.windowW, m.windowH);
    m.canvasW = s.w;
    m.canvasH = s.h;
    m.offsetX = (m.windowW - m.canvasW * m.scale) / 2;  // 0 but for rounding
    m.offsetY = (m.windowH - m.canvasH * m.scale) / 2;
    return m;
}

PixelRect CanvasMapping::toWindow(const sc::UiRect::Box& b) const {
    float x0 = offsetX + b.x * scale;
    float y0 = offsetY + (canvasH - (b.y + b.h)) * scale;
    return {x0, y0, x0 + b.w * scale, y0 + b.h * scale};
}

void CanvasMapping::toCanvas(float wx, float wy, float& cx, float& cy) const {
    cx = (wx - offsetX) / scale;
    cy = canvasH - (wy - offsetY) / scale;
}

CanvasMapping CanvasMapping::reference(float ax, float ay) const {
    CanvasMapping m = *this;
    m.canvasW = sc::UiRect::kCanvasW;
    m.canvasH = sc::UiRect::kCanvasH;
    m.offsetX = offsetX + (canvasW - m.canvasW) * ax * scale;
    m.offsetY = offsetY + (canvasH - m.canvasH) * (1 - ay) * scale;
    return m;
}

bool takesPointer(const std::vector<CanvasItem>& items, const CanvasMapping& map, float wx, float wy) {
    float cx = 0, cy = 0;
    map.toCanvas(wx, wy, cx, cy);
    for (const CanvasItem& i : items) {
        const sc::UiRect::Box& b = i.box;
        if (i.raycastTarget && cx >= b.x && cx < b.x + b.w && cy >= b.y && cy < b.y + b.h) return true;
    }
    return false;
}

}  // namespace frontend
