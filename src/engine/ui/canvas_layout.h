#pragma once
// Where the canvas's widgets are on the screen, and which one a press lands on.
//
// - Size: the canvas has the window's shape. The reference canvas (1280 x 720
//   units) fits inside it, so one axis is 1280 or 720 and the other is longer
//   (a 4:3 window: 1280 x 960; 21:9: about 1707 x 720). Headless, it is the
//   reference. Widgets keep their size in units whatever the shape; anchors put
//   them at the canvas's edges and corners.
// - Banner slots: things outside the game cover parts of the screen (banner
//   views). The canvas is never scaled or moved for them: each screen keeps the
//   slots it uses free. The top slot (kTopSlot high, the whole width) is kept
//   free on every screen by the layout itself: a rect anchored to the top edge
//   of a parent that reaches into the slot is placed below the slot (see
//   UiRect::box). The corner slots of the medium banners are kept free by the
//   screens' own layouts. Whether a banner is up, loading or gone, nothing moves.
// - Covers: the banner views on screen, by where they are anchored (their
//   corner or edge of the screen) and their size, so they follow the canvas's
//   shape. Set from any thread; covers() gives their rectangles now.
// - Items are the objects with a UiRect that are active in the hierarchy, in
//   scene order (depth first, file order): parents before their children, later
//   siblings on top of earlier ones. A UiRect's sortOrder lifts its subtree above
//   every item of a lower order (a cover that must lie over whatever scene comes
//   next), as separate canvases do.
// - Screen covers: something outside the game over the whole screen (a
//   full-screen ad, a consent form) names itself, and says which kind it is,
//   while it is up. Then nothing on the canvas is in reach: no press, click or
//   key reaches a widget (reachable() and the keys check screenCover() first).
//   The kind tells an ad from a form for those that care (the music dips under
//   an ad, not under the consent form).
// - A press lands on the topmost raycast target under it (a UiRect with a
//   visible colour, or an enabled Image, Text, Button, Slider or InputField),
//   then goes up that object's parents to the first one with an enabled button,
//   slider or input field, as a label inside a button passes the click on. A
//   target with no such widget above it swallows the press.
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/widgets.h"

namespace sc {

class CanvasLayout {
public:
    // Height of the top banner slot, in canvas units (an anchored adaptive
    // banner is at most 90 high).
    static constexpr float kTopSlot = 90;

    struct Size {
        float w = UiRect::kCanvasW, h = UiRect::kCanvasH;
    };
    // The canvas's size in units; each side at least the reference's. Thread-safe.
    void setSize(float w, float h);
    Size size() const;
    // The canvas size for a window of w x h pixels (the reference fitted inside).
    static Size sizeFor(float windowW, float windowH);

    // A banner view on screen: (ax, ay) says where it sits, 0 or 1 for an edge
    // and 0.5 for the middle (0, 0 bottom-left; 0.5, 1 top centre); w 0 spans
    // the whole width.
    struct Cover {
        float ax = 0.5f, ay = 1, w = 0, h = 0;
    };
    void setCovers(std::vector<Cover> covers);
    // Their rectangles on the canvas of the current size. Thread-safe.
    std::vector<UiRect::Box> covers() const;
    static UiRect::Box place(const Cover& c, const Size& s);

    // What a screen cover is: a full-screen ad (or video), or a form the
    // player answers (the consent form).
    enum class CoverKind { Ad, Form };
    // `what` (of `kind`) covers the whole screen (on) or has left it (off).
    // Thread-safe.
    void setScreenCover(const std::string& what, bool on, CoverKind kind);
    // What covers the screen (the first still up), empty when nothing does.
    std::string screenCover() const;
    // Whether a cover of `kind` is up now.
    bool screenCoveredBy(CoverKind kind) const;

    static bool overlaps(const UiRect::Box& a, const UiRect::Box& b);

private:
    mutable std::mutex mutex_;
    std::vector<Cover> covers_;
    struct ScreenCover {
        std::string what;
        CoverKind kind;
    };
    std::vector<ScreenCover> screenCovers_;
    Size size_;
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
