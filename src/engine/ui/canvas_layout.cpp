#include "engine/ui/canvas_layout.h"

#include <algorithm>

#include "engine/scene/object.h"

namespace sc {

namespace {

constexpr float kW = UiRect::kCanvasW, kH = UiRect::kCanvasH;

struct Band {
    float x0, y0, x1, y1;
};

// The canvas shape scaled into the band, centred in it.
CanvasLayout::Fit fitInto(const Band& b) {
    float w = std::max(0.0f, b.x1 - b.x0), h = std::max(0.0f, b.y1 - b.y0);
    float s = std::min(w / kW, h / kH);
    return {b.x0 + (w - kW * s) / 2, b.y0 + (h - kH * s) / 2, s};
}

// Tries, for each cover, keeping to one of its four sides (left, right, below,
// above); the band is what all those choices leave.
void search(const std::vector<UiRect::Box>& covers, std::size_t k, Band band, CanvasLayout::Fit& best) {
    if (band.x1 <= band.x0 || band.y1 <= band.y0) return;
    if (fitInto(band).scale <= best.scale) return;  // bands only shrink from here
    if (k == covers.size()) {
        best = fitInto(band);
        return;
    }
    const UiRect::Box& c = covers[k];
    if (!CanvasLayout::overlaps(c, {band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0})) {
        search(covers, k + 1, band, best);
        return;
    }
    search(covers, k + 1, {band.x0, band.y0, std::min(band.x1, c.x), band.y1}, best);
    search(covers, k + 1, {std::max(band.x0, c.x + c.w), band.y0, band.x1, band.y1}, best);
    search(covers, k + 1, {band.x0, band.y0, band.x1, std::min(band.y1, c.y)}, best);
    search(covers, k + 1, {band.x0, std::max(band.y0, c.y + c.h), band.x1, band.y1}, best);
}

template <class T>
bool hasEnabled(const Object& o) {
    auto* c = o.getComponent<T>();
    return c && c->enabled();
}

bool isWidget(const Object& o) {
    return hasEnabled<Button>(o) || hasEnabled<Slider>(o) || hasEnabled<InputField>(o);
}

bool isRaycastTarget(const Object& o, const UiRect& rect) {
    if (rect.enabled() && rect.color.a > 0) return true;
    return isWidget(o) || hasEnabled<Image>(o) || hasEnabled<Text>(o);
}

bool inside(const UiRect::Box& b, float x, float y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

}  // namespace

bool CanvasLayout::overlaps(const UiRect::Box& a, const UiRect::Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h && a.w > 0 && a.h > 0 && b.w > 0 &&
           b.h > 0;
}

CanvasLayout::Fit CanvasLayout::fitFor(const std::vector<UiRect::Box>& covers) {
    Fit best{0, 0, 0};
    // Only the first eight covers are kept clear of (a phone shows two or three
    // banners at most): the search tries four sides of each.
    std::vector<UiRect::Box> some(covers.begin(), covers.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(covers.size(), 8)));
    search(some, 0, {0, 0, kW, kH}, best);
    if (best.scale <= 0) return Fit{};  // covered all over: nothing better than the whole canvas
    return best;
}

void CanvasLayout::setCovers(std::vector<UiRect::Box> covers) {
    Fit f = fitFor(covers);
    std::lock_guard lock(mutex_);
    covers_ = std::move(covers);
    fit_ = f;
}

std::vector<UiRect::Box> CanvasLayout::covers() const {
    std::lock_guard lock(mutex_);
    return covers_;
}

CanvasLayout::Fit CanvasLayout::fit() const {
    std::lock_guard lock(mutex_);
    return fit_;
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
            for (const Object* p = o.parent(); p; p = p->parent())
                if (auto* pr = p->getComponent<UiRect>()) order = std::max(order, pr->sortOrder);
            anyOrder = anyOrder || order != 0;
            all.push_back({{&o, rect->box(), isRaycastTarget(o, *rect)}, order});
            return true;
        },
        false);  // the walk skips inactive subtrees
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
            float x = b.x + b.w * (static_cast<float>(i) + 0.5f) / kSteps;
            float y = b.y + b.h * (static_cast<float>(j) + 0.5f) / kSteps;
            if (pickWidget(items, x, y) == &widget) return true;
        }
    return false;
}

}  // namespace sc
