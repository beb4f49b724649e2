// The whole window at work: what the front-end adds over the drawn scene (the
// rain's streaks), read back from a real frame.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "frontend/window_fixture.h"

namespace {

using frontend_test::boxScene;
using frontend_test::kH;
using frontend_test::kW;
using frontend_test::Render;

TEST_F(Render, RainStreaksTheView) {
    show(boxScene());
    frontend_test::Picture dry = shot_;
    engine().render().rain = true;
    shoot();
    int changed = 0;
    for (std::size_t i = 0; i < dry.rgba.size(); i += 4) changed += dry.rgba[i] != shot_.rgba[i];
    EXPECT_GT(changed, kW * kH / 4) << "the veil and the streaks";
}

}  // namespace
