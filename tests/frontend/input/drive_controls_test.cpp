// The driving controls draw their stacked layers as one fill: that fill must
// look on any ground as the layers did.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

#include "frontend/input/drive_controls.h"

namespace {

// What the window's blending (source alpha, one minus source alpha) leaves on
// an opaque background, per channel in 0..255.
struct Rgb {
    float r, g, b;
};

Rgb blend(Rgb bg, ImU32 c) {
    auto ch = [&](int shift) { return static_cast<float>((c >> shift) & 0xFF); };
    float a = ch(IM_COL32_A_SHIFT) / 255.0f;
    return {ch(IM_COL32_R_SHIFT) * a + bg.r * (1 - a), ch(IM_COL32_G_SHIFT) * a + bg.g * (1 - a),
            ch(IM_COL32_B_SHIFT) * a + bg.b * (1 - a)};
}

TEST(DriveControls, OneBlendedFillLooksLikeItsTwoLayersOnAnyGround) {
    struct Case {
        ImU32 under, top;
    } cases[] = {
        {IM_COL32(15, 15, 18, 120), IM_COL32(255, 255, 255, 110)},   // a control's base and its shade
        {IM_COL32(0, 0, 0, 90), IM_COL32(15, 15, 18, 120)},          // the shadow and the base
        {IM_COL32(10, 10, 12, 220), IM_COL32(255, 255, 255, 255)},   // an opaque top hides what is under it
        {IM_COL32(200, 40, 10, 255), IM_COL32(255, 255, 255, 0)},    // a clear top changes nothing
        {IM_COL32(0, 0, 0, 0), IM_COL32(30, 200, 90, 140)},          // nor does a clear layer under it
    };
    const Rgb grounds[] = {{232, 214, 170}, {20, 22, 30}, {128, 128, 128}};  // sand by day, ground at night, grey
    for (const Case& c : cases) {
        ImU32 one = frontend::blendOver(c.under, c.top);
        for (Rgb g : grounds) {
            Rgb twice = blend(blend(g, c.under), c.top);
            Rgb once = blend(g, one);
            EXPECT_NEAR(once.r, twice.r, 1.5f) << std::hex << c.under << " under " << c.top;
            EXPECT_NEAR(once.g, twice.g, 1.5f) << std::hex << c.under << " under " << c.top;
            EXPECT_NEAR(once.b, twice.b, 1.5f) << std::hex << c.under << " under " << c.top;
        }
    }
    EXPECT_EQ(frontend::blendOver(0, 0), 0u);  // nothing over nothing stays nothing
}

}  // namespace
