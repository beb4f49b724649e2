#include "frontend/ui/ad_view.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace frontend {

namespace {

// A rectangle of the stand-ins' screen (canvas units, origin top left) in window pixels.
PixelRect screenRect(const CanvasMapping& m, float x, float y, float w, float h) {
    return m.toWindow({x, m.canvasH - y - h, w, h});
}

std::string pixelSize(const PixelRect& r) {
    return std::to_string(std::lround(r.width())) + "x" + std::to_string(std::lround(r.height()));
}

ImVec2 tl(const PixelRect& r) { return ImVec2(r.x0, r.y0); }
ImVec2 br(const PixelRect& r) { return ImVec2(r.x1, r.y1); }

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool button(ImDrawList* dl, const PixelRect& r, const std::string& label, const Pointer& p, const UiFonts& fonts,
            ImU32 fill, float textPx) {
    bool hover = r.contains(p.x, p.y);
    dl->AddRectFilled(tl(r), br(r), fill, 6);
    if (hover) dl->AddRectFilled(tl(r), br(r), IM_COL32(255, 255, 255, 40), 6);
    dl->AddRect(tl(r), br(r), IM_COL32(255, 255, 255, 120), 6);
    drawTextBlock(dl, fonts, label, textPx, IM_COL32(255, 255, 255, 255), r);
    return hover && p.released;
}

void drawBanners(AdSurface& s, const CanvasMapping& m, ImDrawList* dl, const UiFonts& fonts) {
    for (const AdBanner& b : s.banners()) {
        PixelRect r = bannerRect(b, m);
        dl->AddRectFilled(tl(r), br(r), b.loaded ? IM_COL32(250, 236, 170, 235) : IM_COL32(90, 90, 90, 160));
        dl->AddRect(tl(r), br(r), IM_COL32(120, 90, 20, 255), 0, 0, std::max(1.0f, 2 * m.scale));
        std::string text = bannerCaption(b, r);
        drawTextBlock(dl, fonts, text, std::clamp(r.height() * 0.35f, 10.0f, 22.0f),
                      b.loaded ? IM_COL32(60, 45, 10, 255) : IM_COL32(230, 230, 230, 255), r);
    }
}

}  // namespace

PixelRect bannerRect(const AdBanner& b, const CanvasMapping& m) {
    PixelRect r = screenRect(m, b.x, b.y, b.w, b.h);
    // The stand-in's whole-unit rectangle can pass the window's edge by a fraction of a pixel.
    return {std::max(r.x0, 0.0f), std::max(r.y0, 0.0f), std::min(r.x1, m.windowW), std::min(r.y1, m.windowH)};
}

std::string bannerCaption(const AdBanner& b, const PixelRect& r) {
    return "Ad - " + b.label + " " + pixelSize(r) + (b.loaded ? "" : " (loading)");
}

void AdView::frame(AdSurface& surface, const CanvasMapping& screen, const Pointer& p, bool interactive, ImDrawList* under,
                   ImDrawList* over, const UiFonts& fonts) {
    drawBanners(surface, screen, under, fonts);
    // The full-screen ad and the form are drawn on the reference canvas in the middle of the screen.
    const CanvasMapping m = screen.reference(0.5f, 0.5f);
    modal_ = false;
    Pointer none;
    none.free = false;
    const Pointer& act = interactive ? p : none;
    float s = m.scale;

    if (auto ad = surface.fullScreenAd()) {
        modal_ = true;
        PixelRect all{0, 0, m.windowW, m.windowH};
        over->AddRectFilled(tl(all), br(all), IM_COL32(12, 12, 16, 245));
        PixelRect card = screenRect(m, 240, 110, 800, 500);
        over->AddRectFilled(tl(card), br(card), IM_COL32(40, 70, 120, 255), 16 * s);
        drawTextBlock(over, fonts, upper(ad->format) + " AD", 56 * s, IM_COL32(255, 255, 255, 255),
                      {card.x0, card.y0 + 60 * s, card.x1, card.y0 + 180 * s});
        drawTextBlock(over, fonts, "A test ad from the ads stand-in. Click here to visit the advertiser.", 24 * s,
                      IM_COL32(220, 230, 255, 255), {card.x0 + 40 * s, card.y0 + 200 * s, card.x1 - 40 * s, card.y1 - 60 * s});
        AttendedAd state = attendedAd(*ad);
        if (state.secondsToReward > 0)
            drawTextBlock(over, fonts, "Reward in " + std::to_string(state.secondsToReward) + " s", 26 * s,
                          IM_COL32(255, 230, 140, 255), screenRect(m, 40, 24, 320, 56));
        else if (ad->rewardedKind)
            drawTextBlock(over, fonts, "Reward earned", 26 * s, IM_COL32(160, 240, 160, 255), screenRect(m, 40, 24, 320, 56));
        if (state.payNow && interactive) surface.rewardAd();
        bool closed = false;
        if (state.closeShown || !interactive) {
            PixelRect close = screenRect(m, 1140, 24, 110, 56);
            closed = button(over, close, "Close  X", act, fonts, IM_COL32(20, 20, 20, 230), 22 * s);
        }
        if (closed) surface.closeAd();
        else if (act.released && card.contains(act.x, act.y)) surface.clickAd();
        return;
    }
    if (auto form = surface.consentForm()) {
        modal_ = true;
        PixelRect all{0, 0, m.windowW, m.windowH};
        over->AddRectFilled(tl(all), br(all), IM_COL32(0, 0, 0, 150));
        PixelRect card = screenRect(m, 340, 160, 600, 400);
        over->AddRectFilled(tl(card), br(card), IM_COL32(248, 248, 246, 255), 12 * s);
        drawTextBlock(over, fonts, form->title, 36 * s, IM_COL32(20, 20, 20, 255),
                      {card.x0, card.y0 + 20 * s, card.x1, card.y0 + 90 * s});
        drawTextBlock(over, fonts, form->text, 22 * s, IM_COL32(50, 50, 50, 255),
                      {card.x0 + 40 * s, card.y0 + 100 * s, card.x1 - 40 * s, card.y0 + 250 * s});
        auto n = static_cast<float>(std::max<std::size_t>(1, form->choices.size()));
        float gap = 20, w = (600 - 40 - gap * (n - 1)) / n;
        for (std::size_t i = 0; i < form->choices.size(); ++i) {
            float x = 340 + 20 + static_cast<float>(i) * (w + gap);
            PixelRect b = screenRect(m, x, 160 + 400 - 90, w, 64);
            ImU32 fill = i == 0 ? IM_COL32(30, 110, 200, 255) : IM_COL32(110, 110, 115, 255);
            if (button(over, b, form->choices[i], act, fonts, fill, 24 * s)) surface.chooseConsent(static_cast<int>(i));
        }
    }
}

}  // namespace frontend
