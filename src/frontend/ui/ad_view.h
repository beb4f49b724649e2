#pragma once
// Draws what an AdSurface shows and passes the player's clicks on:
//   - banner views as framed rectangles with their format and size, over the
//     canvas where the stand-in placed them;
//   - the full-screen ad over everything, with its format, a close button at
//     the top right and the advertiser's panel (a click on it is an ad click);
//   - the consent form as a dialog with its choices.
// While the full-screen ad or the form is up it takes every pointer press.
#include "frontend/ui/ad_surface.h"
#include "frontend/ui/canvas.h"
#include "frontend/ui/canvas_view.h"
#include "frontend/ui/ui_assets.h"

struct ImDrawList;

namespace frontend {

class AdView {
public:
    // `under` receives the banners, `over` the full-screen parts.
    void frame(AdSurface& surface, const CanvasMapping& map, const Pointer& pointer, bool interactive,
               ImDrawList* under, ImDrawList* over, const UiFonts& fonts);
    // A full-screen ad or the consent form is up.
    bool modal() const { return modal_; }

private:
    bool modal_ = false;
};

// Where a banner is in the window: within it.
PixelRect bannerRect(const AdBanner& b, const CanvasMapping& m);
// What a banner says: its format and its size in window pixels, and whether its
// ad is still loading.
std::string bannerCaption(const AdBanner& b, const PixelRect& r);

}  // namespace frontend
