#include "frontend/canvas.h"

#include <algorithm>

namespace frontend {

namespace {

template <class T>
bool hasEnabled(const sc::Object& o) {
    auto* c = o.getComponent<T>();
    return c && c->enabled();
}

bool isWidget(const sc::Object& o) {
    return hasEnabled<sc::Button>(o) || hasEnabled<sc::Slider>(o) || hasEnabled<sc::InputField>(o);
}

bool isRaycastTarget(const sc::Object& o, const sc::UiRect& rect) {
    if (rect.enabled() && rect.color.a > 0) return true;
    return isWidget(o) || hasEnabled<sc::Image>(o) || hasEnabled<sc::Text>(o);
}

}  // namespace

CanvasMapping CanvasMapping::forWindow(float width, float height) {
    CanvasMapping m;
    // At least one pixel, so the scale toCanvas divides by is above zero.
    m.windowW = std::max(1.0f, width);
    m.windowH = std::max(1.0f, height);
    m.scale = std::min(m.windowW / sc::UiRect::kCanvasW, m.windowH / sc::UiRect::kCanvasH);
    m.offsetX = (m.windowW - sc::UiRect::kCanvasW * m.scale) / 2;
    m.offsetY = (m.windowH - sc::UiRect::kCanvasH * m.scale) / 2;
    return m;
}

PixelRect CanvasMapping::toWindow(const sc::UiRect::Box& b) const {
    float x0 = offsetX + b.x * scale;
    float y0 = offsetY + (sc::UiRect::kCanvasH - (b.y + b.h)) * scale;
    return {x0, y0, x0 + b.w * scale, y0 + b.h * scale};
}

void CanvasMapping::toCanvas(float wx, float wy, float& cx, float& cy) const {
    cx = (wx - offsetX) / scale;
    cy = sc::UiRect::kCanvasH - (wy - offsetY) / scale;
}

std::vector<CanvasItem> collectCanvas(const sc::World& world) {
    std::vector<CanvasItem> items;
    world.forEachObject(
        [&](sc::Object& o) {
            if (auto* rect = o.getComponent<sc::UiRect>()) items.push_back({&o, rect->box(), isRaycastTarget(o, *rect)});
            return true;
        },
        false);  // the walk skips inactive subtrees
    return items;
}

sc::Object* pickWidget(const std::vector<CanvasItem>& items, float cx, float cy) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const sc::UiRect::Box& b = it->box;
        if (!it->raycastTarget || cx < b.x || cx >= b.x + b.w || cy < b.y || cy >= b.y + b.h) continue;
        for (sc::Object* o = it->object; o; o = o->parent())
            if (isWidget(*o)) return o;
        return nullptr;
    }
    return nullptr;
}

}  // namespace frontend
