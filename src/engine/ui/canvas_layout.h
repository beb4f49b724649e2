#pragma once
// Where the canvas's widgets are on the screen, and which one a press lands on.
//
// - Safe area: things outside the game cover parts of the screen (banner views).
//   Their rectangles are the canvas's covers. The canvas is laid out in the
//   largest rectangle of its own 16:9 shape that overlaps no cover, scaled to
//   fit it (centred in the free band it lies in), so no widget ends up under a
//   cover; with no cover it is the whole canvas again. The covers are set from
//   any thread; the layout reads them when it lays a rect out. The Engine holds
//   the one of a session (Engine::canvasLayout()) and gives it to its world, where
//   UiRect::box() finds it (World::service<CanvasLayout>()).
// - Items are the objects with a UiRect that are active in the hierarchy, in
//   scene order (depth first, file order): parents before their children, later
//   siblings on top of earlier ones. A UiRect's sortOrder lifts its subtree above
//   every item of a lower order (a cover that must lie over whatever scene comes
//   next), as separate canvases do.
// - A press lands on the topmost raycast target under it (a UiRect with a
//   visible colour, or an enabled Image, Text, Button, Slider or InputField),
//   then goes up that object's parents to the first one with an enabled button,
//   slider or input field, as a label inside a button passes the click on. A
//   target with no such widget above it swallows the press.
#include <mutex>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/widgets.h"

namespace sc {

class CanvasLayout {
public:
    // Canvas units, origin bottom left, as UiRect::Box. Thread-safe.
    void setCovers(std::vector<UiRect::Box> covers);
    std::vector<UiRect::Box> covers() const;

    // The rectangle the canvas is laid out in: bottom-left corner and the scale
    // of the whole canvas (1: no cover).
    struct Fit {
        float x = 0, y = 0, scale = 1;
    };
    Fit fit() const;
    // The fit for a set of covers (what setCovers works out).
    static Fit fitFor(const std::vector<UiRect::Box>& covers);

    static bool overlaps(const UiRect::Box& a, const UiRect::Box& b);

private:
    mutable std::mutex mutex_;
    std::vector<UiRect::Box> covers_;
    Fit fit_;
};

struct CanvasItem {
    Object* object;  // valid for the frame it was collected in
    UiRect::Box box;
    bool raycastTarget;
};

std::vector<CanvasItem> collectCanvas(const World& world);

// The object whose button, slider or input field a press at canvas point
// (cx, cy) reaches; null when it reaches none.
Object* pickWidget(const std::vector<CanvasItem>& items, float cx, float cy);

// Whether a player can press `widget` anywhere: some point of its rect reaches it
// (not covered by a panel or another widget on top).
bool reachable(const std::vector<CanvasItem>& items, const Object& widget);

}  // namespace sc
