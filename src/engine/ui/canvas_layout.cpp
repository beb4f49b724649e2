#include "engine/ui/canvas_layout.h"

#include <algorithm>

#include "engine/scene/object.h"

namespace sc {

namespace {

template <class T>
bool hasEnabled(const Object& o) {
    auto* c = o.getComponent<T>();
    return c && c->enabled();
}

// Tests enabled, not interactable: a greyed-out button still receives the press here, and
// Button::click then refuses it.
bool isWidget(const Object& o) {
    return hasEnabled<Button>(o) || hasEnabled<Slider>(o) || hasEnabled<InputField>(o);
}

bool isRaycastTarget(const Object& o, const UiRect& rect) {
    if (rect.enabled() && rect.color.a > 0) return true;
    return isWidget(o) || hasEnabled<Image>(o) || hasEnabled<Text>(o);
}

// Half open, so a point on the edge shared by two adjacent boxes belongs to just one of them.
bool inside(const UiRect::Box& b, float x, float y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

}  // namespace

// Strict comparisons: boxes that only share an edge do not overlap, and a box without area
// overlaps nothing.
bool CanvasLayout::overlaps(const UiRect::Box& a, const UiRect::Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h && a.w > 0 && a.h > 0 && b.w > 0 &&
           b.h > 0;
}

void CanvasLayout::setSize(float w, float h) {
    std::lock_guard lock(mutex_);
    size_ = {std::max(w, UiRect::kCanvasW), std::max(h, UiRect::kCanvasH)};
}

CanvasLayout::Size CanvasLayout::size() const {
    std::lock_guard lock(mutex_);
    return size_;
}

CanvasLayout::Size CanvasLayout::sizeFor(float windowW, float windowH) {
    if (!(windowW >= 1) || !(windowH >= 1)) return {};
    float scale = std::min(windowW / UiRect::kCanvasW, windowH / UiRect::kCanvasH);
    return {std::max(UiRect::kCanvasW, windowW / scale), std::max(UiRect::kCanvasH, windowH / scale)};
}

void CanvasLayout::setCovers(std::vector<Cover> covers) {
    std::lock_guard lock(mutex_);
    covers_ = std::move(covers);
}

UiRect::Box CanvasLayout::place(const Cover& c, const Size& s) {
    float w = c.w > 0 ? std::min(c.w, s.w) : s.w;
    float h = std::min(c.h, s.h);
    return {c.ax * (s.w - w), c.ay * (s.h - h), w, h};
}

std::vector<UiRect::Box> CanvasLayout::covers() const {
    std::lock_guard lock(mutex_);
    std::vector<UiRect::Box> out;
    out.reserve(covers_.size());
    for (const Cover& c : covers_) out.push_back(place(c, size_));
    return out;
}

void CanvasLayout::setScreenCover(const std::string& what, bool on, CoverKind kind) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(screenCovers_.begin(), screenCovers_.end(),
                           [&](const ScreenCover& c) { return c.what == what; });
    if (on && it == screenCovers_.end()) screenCovers_.push_back({what, kind});
    if (!on && it != screenCovers_.end()) screenCovers_.erase(it);
}

std::string CanvasLayout::screenCover() const {
    std::lock_guard lock(mutex_);
    return screenCovers_.empty() ? std::string{} : screenCovers_.front().what;
}

bool CanvasLayout::screenCoveredBy(CoverKind kind) const {
    std::lock_guard lock(mutex_);
    return std::any_of(screenCovers_.begin(), screenCovers_.end(), [&](const ScreenCover& c) { return c.kind == kind; });
}

std::vector<CanvasItem> collectCanvas(const World& world) {
    struct Sorted {
        CanvasItem item;
        int order;
    };
    std::vector<Sorted> all;
    bool anyOrder = false;
    world.forEachObject(
        [&](Object& o) {
            auto* rect = o.getComponent<UiRect>();
            if (!rect) return true;
            int order = rect->sortOrder;
            // The highest order on the path to the root counts: a child of order 3 under a parent
            // of order 10 sorts at 10, so a child can rise above its parent but not sink below it.
            for (const Object* p = o.parent(); p; p = p->parent())
                if (auto* pr = p->getComponent<UiRect>()) order = std::max(order, pr->sortOrder);
            anyOrder = anyOrder || order != 0;
            all.push_back({{&o, rect->box(), isRaycastTarget(o, *rect)}, order});
            return true;
        },
        false);  // the walk skips inactive subtrees
    // The sort must be stable: items of equal order keep their scene order, which pickWidget
    // relies on to find the topmost one.
    if (anyOrder) std::stable_sort(all.begin(), all.end(), [](const Sorted& a, const Sorted& b) { return a.order < b.order; });
    std::vector<CanvasItem> items;
    items.reserve(all.size());
    for (auto& s : all) items.push_back(s.item);
    return items;
}

Object* pickWidget(const std::vector<CanvasItem>& items, float cx, float cy) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->raycastTarget || !inside(it->box, cx, cy)) continue;
        for (Object* o = it->object; o; o = o->parent())
            if (isWidget(*o)) return o;
        return nullptr;
    }
    return nullptr;
}

bool reachable(const std::vector<CanvasItem>& items, const Object& widget) {
    auto it = std::find_if(items.begin(), items.end(), [&](const CanvasItem& i) { return i.object == &widget; });
    if (it == items.end()) return false;
    const UiRect::Box& b = it->box;
    constexpr int kSteps = 5;  // a grid of points over the rect, away from its edges
    for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j) {
            // Samples at 10, 30, 50, 70 and 90 percent of each side; one point that resolves to
            // the widget is enough, also when it lands on the widget's own label.
            float x = b.x + b.w * (static_cast<float>(i) + 0.5f) / kSteps;
            float y = b.y + b.h * (static_cast<float>(j) + 0.5f) / kSteps;
            if (pickWidget(items, x, y) == &widget) return true;
        }
    return false;
}

}  // namespace sc
