#include "frontend/input/drive_controls.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace frontend {

// The software renderer pays for every blended pixel, so a control's stacked
// layers are drawn as one fill of their blended colour.
ImU32 blendOver(ImU32 under, ImU32 top) {
    auto ch = [](ImU32 c, int shift) { return static_cast<float>((c >> shift) & 0xFF) / 255.0f; };
    float ta = ch(top, IM_COL32_A_SHIFT), ua = ch(under, IM_COL32_A_SHIFT);
    float a = ta + ua * (1 - ta);
    if (a <= 0) return 0;
    auto mix = [&](int shift) {
        float v = (ch(top, shift) * ta + ch(under, shift) * ua * (1 - ta)) / a;
        return static_cast<int>(std::lround(v * 255));
    };
    return IM_COL32(mix(IM_COL32_R_SHIFT), mix(IM_COL32_G_SHIFT), mix(IM_COL32_B_SHIFT), static_cast<int>(std::lround(a * 255)));
}

namespace {

struct Circle {
    float x, y, r;
};
struct Box {
    float x, y, w, h;  // centre and size, canvas units
};

constexpr Circle kLeft{120, 110, 62};
constexpr Circle kRight{280, 110, 62};
constexpr Circle kWheel{200, 185, 140};
constexpr Box kReverse{1035, 105, 110, 130};
constexpr Box kThrottle{1170, 125, 110, 190};
constexpr Box kTilt{640, 80, 150, 80};

bool inside(const Circle& c, float x, float y) { return std::hypot(x - c.x, y - c.y) <= c.r; }
bool inside(const Box& b, float x, float y) { return std::fabs(x - b.x) <= b.w / 2 && std::fabs(y - b.y) <= b.h / 2; }

ImVec2 at(const CanvasMapping& m, float cx, float cy) {
    return ImVec2(m.offsetX + cx * m.scale, m.offsetY + (m.canvasH - cy) * m.scale);
}

float pointerAngle(const CanvasMapping& m, const Pointer& p) {
    float cx = 0, cy = 0;
    m.toCanvas(p.x, p.y, cx, cy);
    // Clockwise from straight up, as a wheel turns right.
    return std::atan2(cx - kWheel.x, cy - kWheel.y) * sc::kRad2Deg;
}

ImU32 shade(bool held, float alpha = 1) {
    return held ? IM_COL32(255, 255, 255, static_cast<int>(std::min(255.0f, 190 * alpha)))
                : IM_COL32(255, 255, 255, static_cast<int>(std::min(255.0f, 110 * alpha)));
}

// Every control sits on a dark shadow and carries a dark outline inside a light
// rim, so it reads on bright sand as well as on dark ground at night.
const ImU32 kShadow = IM_COL32(0, 0, 0, 90);
const ImU32 kBase = IM_COL32(15, 15, 18, 120);
const ImU32 kOutline = IM_COL32(10, 10, 12, 220);
const ImU32 kRim = IM_COL32(255, 255, 255, 200);

// A control's face: its shade on the dark base over its own shadow, as dark as
// the three layers drawn one over another.
ImU32 bodyFill(bool held) { return blendOver(blendOver(kShadow, kBase), shade(held)); }

// The part of a convex shape's shadow, moved by `off`, that the shape does not
// cover: the strip its outline sweeps through on the way. Drawing only that
// keeps the shadow from being blended under the whole control as well. The
// shape is the path in `dl` (cleared here); the outer edge is smoothed over a
// pixel as the library smooths its own fills.
void sweptShadow(ImDrawList* dl, ImVec2 off, ImU32 col) {
    ImVector<ImVec2>& path = dl->_Path;
    const int n = path.Size;
    if (n < 3) {
        dl->PathClear();
        return;
    }
    ImVec2 mid(0, 0);
    for (const ImVec2& p : path) mid = ImVec2(mid.x + p.x / static_cast<float>(n), mid.y + p.y / static_cast<float>(n));
    // Each point's outward direction, for the smoothed edge.
    std::vector<ImVec2> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ImVec2 d(path[i].x - mid.x, path[i].y - mid.y);
        float len = std::max(1e-3f, std::hypot(d.x, d.y));
        out[static_cast<std::size_t>(i)] = ImVec2(d.x / len, d.y / len);
    }
    const ImU32 clear = col & ~IM_COL32_A_MASK;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    for (int i = 0; i < n; ++i) {
        const ImVec2 p = path[i], q = path[(i + 1) % n];
        ImVec2 normal(q.y - p.y, p.x - q.x);
        if ((normal.x * (p.x - mid.x) + normal.y * (p.y - mid.y)) < 0) normal = ImVec2(-normal.x, -normal.y);
        if (normal.x * off.x + normal.y * off.y <= 0) continue;  // this edge's shadow falls under the shape
        const ImVec2& op = out[static_cast<std::size_t>(i)];
        const ImVec2& oq = out[static_cast<std::size_t>((i + 1) % n)];
        dl->PrimReserve(12, 6);
        auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
        dl->PrimWriteVtx(p, uv, col);
        dl->PrimWriteVtx(q, uv, col);
        dl->PrimWriteVtx(ImVec2(q.x + off.x, q.y + off.y), uv, col);
        dl->PrimWriteVtx(ImVec2(p.x + off.x, p.y + off.y), uv, col);
        dl->PrimWriteVtx(ImVec2(q.x + off.x + oq.x, q.y + off.y + oq.y), uv, clear);
        dl->PrimWriteVtx(ImVec2(p.x + off.x + op.x, p.y + off.y + op.y), uv, clear);
        const ImDrawIdx quads[12] = {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5};
        for (ImDrawIdx k : quads) dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
    }
    dl->PathClear();
}

void outlinedRect(ImDrawList* dl, ImVec2 a, ImVec2 z, float rounding, bool held, float s) {
    dl->PathRect(a, z, rounding);
    sweptShadow(dl, ImVec2(3 * s, 4 * s), kShadow);
    dl->AddRectFilled(a, z, bodyFill(held), rounding);
    dl->AddRect(a, z, kOutline, rounding, 0, 3 * s);
    dl->AddRect(ImVec2(a.x - 2 * s, a.y - 2 * s), ImVec2(z.x + 2 * s, z.y + 2 * s), kRim, rounding + 2 * s, 0, 1.5f * s);
}

void outlinedCircle(ImDrawList* dl, ImVec2 c, float r, bool held, float s) {
    constexpr int kSegments = 40;
    dl->PathArcTo(c, r, 0.0f, 2 * sc::kPi * (kSegments - 1) / kSegments, kSegments - 1);
    sweptShadow(dl, ImVec2(3 * s, 4 * s), kShadow);
    dl->AddCircleFilled(c, r, bodyFill(held), kSegments);
    dl->AddCircle(c, r, kOutline, kSegments, 3 * s);
    dl->AddCircle(c, r + 2 * s, kRim, kSegments, 1.5f * s);
}

// A stroke with a dark edge on each side.
void outlinedLine(ImDrawList* dl, ImVec2 a, ImVec2 b, ImU32 col, float width, float s) {
    dl->AddLine(a, b, kOutline, width + 4 * s);
    dl->AddLine(a, b, col, width);
}

// A white label with a dark edge all round.
void drawOutlinedLabel(ImDrawList* dl, const UiFonts& fonts, const char* label, float px, const PixelRect& r, float s) {
    for (float dx : {-1.5f, 1.5f})
        for (float dy : {-1.5f, 1.5f})
            drawTextBlock(dl, fonts, label, px, IM_COL32(0, 0, 0, 200),
                          {r.x0 + dx * s, r.y0 + dy * s, r.x1 + dx * s, r.y1 + dy * s});
    drawTextBlock(dl, fonts, label, px, IM_COL32(255, 255, 255, 240), r);
}

void drawPedal(ImDrawList* dl, const CanvasMapping& m, const Box& b, bool held, const char* label, const UiFonts& fonts) {
    ImVec2 a = at(m, b.x - b.w / 2, b.y + b.h / 2), z = at(m, b.x + b.w / 2, b.y - b.h / 2);
    outlinedRect(dl, a, z, 12 * m.scale, held, m.scale);
    for (int k = 1; k <= 3; ++k) {  // tread lines
        float y = a.y + (z.y - a.y) * static_cast<float>(k) / 4;
        dl->AddLine(ImVec2(a.x + 14 * m.scale, y), ImVec2(z.x - 14 * m.scale, y), IM_COL32(20, 20, 20, 150), 3 * m.scale);
    }
    drawOutlinedLabel(dl, fonts, label, 18 * m.scale, {a.x, z.y + 4 * m.scale, z.x, z.y + 26 * m.scale}, m.scale);
}

void drawArrowButton(ImDrawList* dl, const CanvasMapping& m, const Circle& c, bool held, float dir) {
    ImVec2 centre = at(m, c.x, c.y);
    float r = c.r * m.scale;
    outlinedCircle(dl, centre, r, held, m.scale);
    float s = r * 0.45f;
    dl->AddTriangleFilled(ImVec2(centre.x + dir * s, centre.y), ImVec2(centre.x - dir * s * 0.6f, centre.y - s),
                          ImVec2(centre.x - dir * s * 0.6f, centre.y + s), IM_COL32(25, 25, 25, 235));
}

void drawWheel(ImDrawList* dl, const CanvasMapping& m, float angle, bool held) {
    ImVec2 c = at(m, kWheel.x, kWheel.y);
    float r = kWheel.r * m.scale;
    float s = m.scale;
    dl->AddCircle(ImVec2(c.x + 3 * s, c.y + 4 * s), r * 0.9f, kShadow, 64, r * 0.16f);
    // The dark edges each side of the rim, and the rim in the colour it has over them.
    float ring = r * 0.16f;
    dl->AddCircle(c, r * 0.9f - ring / 2 - s, kOutline, 64, 2 * s);
    dl->AddCircle(c, r * 0.9f + ring / 2 + s, kOutline, 64, 2 * s);
    dl->AddCircle(c, r * 0.9f, blendOver(kOutline, shade(held, 1.6f)), 64, ring);
    dl->AddCircle(c, r * 0.9f + r * 0.08f + 2 * s, kRim, 64, 1.5f * s);
    float a = angle * sc::kDeg2Rad;
    for (float spoke : {-90.0f, 90.0f, 180.0f}) {  // left, right and bottom spokes
        float t = spoke * sc::kDeg2Rad + a;
        ImVec2 e(c.x + std::sin(t) * r * 0.82f, c.y - std::cos(t) * r * 0.82f);
        outlinedLine(dl, c, e, shade(held, 1.4f), r * 0.1f, s);
    }
    dl->AddCircleFilled(c, r * 0.22f + 2 * s, kOutline, 32);
    dl->AddCircleFilled(c, r * 0.22f, shade(held, 1.4f), 32);
    ImVec2 mark(c.x + std::sin(a) * r * 0.9f, c.y - std::cos(a) * r * 0.9f);  // top-centre mark
    dl->AddCircleFilled(mark, r * 0.08f, IM_COL32(240, 170, 60, 230), 16);
}

void drawTilt(ImDrawList* dl, const CanvasMapping& m, float tiltDegrees, const UiFonts& fonts) {
    ImVec2 c = at(m, kTilt.x, kTilt.y);
    float w = kTilt.w * m.scale / 2, h = kTilt.h * m.scale / 2;
    float a = tiltDegrees * sc::kDeg2Rad;
    auto rot = [&](float x, float y) {
        return ImVec2(c.x + x * std::cos(a) - y * std::sin(a), c.y + x * std::sin(a) + y * std::cos(a));
    };
    dl->AddQuadFilled(rot(-w, -h), rot(w, -h), rot(w, h), rot(-w, h), blendOver(kBase, shade(false)));  // no shadow under it
    dl->AddQuad(rot(-w, -h), rot(w, -h), rot(w, h), rot(-w, h), kOutline, 3 * m.scale);
    outlinedLine(dl, ImVec2(c.x - w * 1.4f, c.y), ImVec2(c.x + w * 1.4f, c.y), IM_COL32(255, 255, 255, 160), 2 * m.scale,
                 m.scale);
    drawOutlinedLabel(dl, fonts, "tilt", 18 * m.scale, {c.x - w, c.y + h + 6 * m.scale, c.x + w, c.y + h + 28 * m.scale},
                      m.scale);
}

}  // namespace

DriveControls::Part DriveControls::hit(ControlScheme scheme, float cx, float cy) const {
    if (inside(kThrottle, cx, cy)) return Part::Throttle;
    if (inside(kReverse, cx, cy)) return Part::Reverse;
    if (scheme == ControlScheme::Buttons) {
        if (inside(kLeft, cx, cy)) return Part::Left;
        if (inside(kRight, cx, cy)) return Part::Right;
    }
    if (scheme == ControlScheme::SteeringWheel && inside(kWheel, cx, cy)) return Part::Wheel;
    return Part::None;
}

ScreenControls DriveControls::frame(ControlScheme scheme, const CanvasMapping& map, const Pointer& p, float deviceSteer,
                                    ImDrawList* dl, const UiFonts& fonts) {
    float cx = 0, cy = 0;
    map.toCanvas(p.x, p.y, cx, cy);
    Part under = p.free ? hit(scheme, cx, cy) : Part::None;
    if (p.pressed && under != Part::None) {
        held_ = under;
        if (held_ == Part::Wheel) lastPointerAngle_ = pointerAngle(map, p);
    }
    if (!p.down) held_ = Part::None;
    taken_ = under != Part::None || held_ != Part::None;

    ScreenControls out;
    if (held_ == Part::Wheel) {
        // Follow the pointer round and round, up to full lock.
        float a = pointerAngle(map, p);
        float turn = a - lastPointerAngle_;
        while (turn > 180) turn -= 360;
        while (turn < -180) turn += 360;
        lastPointerAngle_ = a;
        wheelAngle_ = std::clamp(wheelAngle_ + turn, -kWheelMaxDegrees, kWheelMaxDegrees);
    } else {
        wheelAngle_ = std::clamp(deviceSteer, -1.0f, 1.0f) * kWheelMaxDegrees;
    }
    out.wheelDegrees = wheelAngle_;
    out.tiltDegrees = std::clamp(deviceSteer, -1.0f, 1.0f) * kTiltMaxDegrees;
    out.left = held_ == Part::Left;
    out.right = held_ == Part::Right;
    out.throttle = held_ == Part::Throttle;
    out.brake = held_ == Part::Reverse;

    switch (scheme) {
        case ControlScheme::Buttons:
            drawArrowButton(dl, map, kLeft, out.left, -1);
            drawArrowButton(dl, map, kRight, out.right, 1);
            break;
        case ControlScheme::SteeringWheel: drawWheel(dl, map, wheelAngle_, held_ == Part::Wheel); break;
        case ControlScheme::Tilt: drawTilt(dl, map, out.tiltDegrees, fonts); break;
    }
    drawPedal(dl, map, kReverse, out.brake, "brake", fonts);
    drawPedal(dl, map, kThrottle, out.throttle, "gas", fonts);
    return out;
}

}  // namespace frontend
