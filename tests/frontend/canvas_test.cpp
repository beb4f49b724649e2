// The canvas as the window sees it: the reference canvas mapped into any
// window, which widgets there are, and where a press lands.
#include <gtest/gtest.h>

#include "frontend/canvas.h"
#include "support/game_fixture.h"

namespace {

using frontend::CanvasMapping;

// The scale is the smaller of width / 1280 and height / 720, and what is left over is split evenly
// between two bars.
TEST(CanvasMapping, KeepsTheAspectAndCentresTheCanvas) {
    struct Case {
        float w, h;
        float scale, x0, y0;  // where the canvas lands
    };
    // For 1000 x 700 the ratios are 0.78125 and about 0.972, so the width decides: the canvas is
    // 562.5 high and (700 - 562.5) / 2 = 68.75 is left on each side. For 2000 x 720 the height
    // decides, leaving (2000 - 1280) / 2 = 360.
    const Case cases[] = {
        {1280, 720, 1, 0, 0},         // the reference size
        {640, 360, 0.5f, 0, 0},       // same shape, smaller
        {1000, 700, 0.78125f, 0, 68.75f},  // taller: bars above and below
        {2000, 720, 1, 360, 0},       // wider: bars left and right
    };
    for (const Case& c : cases) {
        CanvasMapping m = CanvasMapping::forWindow(c.w, c.h);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.w << "x" << c.h;
        frontend::PixelRect all = m.canvasArea();
        EXPECT_FLOAT_EQ(all.x0, c.x0);
        EXPECT_FLOAT_EQ(all.y0, c.y0);
        EXPECT_FLOAT_EQ(all.x1, c.w - c.x0);
        EXPECT_FLOAT_EQ(all.y1, c.h - c.y0);
        // The canvas's bottom-left corner is the window's lower-left of the area; y runs up.
        frontend::PixelRect low = m.toWindow({0, 0, 100, 50});
        EXPECT_FLOAT_EQ(low.x0, c.x0);
        EXPECT_FLOAT_EQ(low.y1, c.h - c.y0);
        EXPECT_FLOAT_EQ(low.height(), 50 * c.scale);
        float cx = 0, cy = 0;
        // One pixel in from the corner is 1 / scale canvas units, so 2 at half size. Going up the
        // window lowers y there but raises it on the canvas, hence y1 - 1.
        m.toCanvas(low.x0 + 1, low.y1 - 1, cx, cy);
        EXPECT_NEAR(cx, 1 / c.scale, 1e-3f);
        EXPECT_NEAR(cy, 1 / c.scale, 1e-3f);
    }
}

class CanvasPick : public testing_support::GameFixture {
protected:
    // Collects the items anew on each call, so a change a test has just made to the scene or the
    // covers is seen.
    sc::Object* at(float cx, float cy) { return frontend::pickWidget(frontend::collectCanvas(engine().world()), cx, cy); }
};

// A button at the centre (540..740, 330..390) with a label; other objects around it.
const char* kMenu = R"({ "name": "Menu", "objects": [
  { "name": "Canvas", "components": [ { "type": "UiRect", "fields": { "size": [1280, 720, 0], "color": [0.1, 0.1, 0.1, 1] } } ],
    "children": [
      { "name": "Play", "components": [
          { "type": "UiRect", "fields": { "size": [200, 60, 0] } },
          { "type": "Button" } ],
        "children": [ { "name": "Label", "components": [
            { "type": "UiRect", "fields": { "size": [200, 60, 0] } },
            { "type": "Text", "fields": { "text": "Play" } } ] } ] },
      { "name": "Volume", "components": [
          { "type": "UiRect", "fields": { "anchor": [0.5, 0.2, 0], "size": [300, 30, 0] } },
          { "type": "Slider" } ] },
      { "name": "Glass", "components": [
          { "type": "UiRect", "fields": { "anchor": [0.3, 0.5, 0], "size": [400, 200, 0], "color": [1, 1, 1, 0] } } ] },
      { "name": "Cover", "active": false, "components": [
          { "type": "UiRect", "fields": { "size": [600, 300, 0], "color": [0, 0, 0, 0.5] } } ] }
    ] } ] })";

// A parent comes before its children and a later sibling after an earlier one, so later items lie
// on top. Cover is inactive and is left out.
TEST_F(CanvasPick, ItemsAreTheActiveRectsInSceneOrder) {
    loadSceneText(kMenu);
    auto items = frontend::collectCanvas(engine().world());
    std::vector<std::string> names;
    for (auto& i : items) names.push_back(i.object->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Play", "Label", "Volume", "Glass"}));
    // The 200 x 60 button sits around the centre (640, 360): 640 - 100 = 540 and 360 - 30 = 330.
    EXPECT_FLOAT_EQ(items[1].box.x, 540);
    EXPECT_FLOAT_EQ(items[1].box.y, 330);
    EXPECT_TRUE(items[0].raycastTarget) << "a coloured panel";
    EXPECT_FALSE(items[4].raycastTarget) << "a see-through rect takes no pointer";
}

TEST_F(CanvasPick, APressReachesTheWidgetUnderItThroughItsLabel) {
    loadSceneText(kMenu);
    EXPECT_EQ(at(640, 360), find("Play")) << "on the label: passed up to its button";
    EXPECT_EQ(at(541, 331), find("Play")) << "just inside the corner";
    EXPECT_EQ(at(539, 360), nullptr) << "just outside: the background panel takes it";
    // The anchor 0.2 puts the slider's centre at 0.2 * 720 = 144, measured from the bottom.
    EXPECT_EQ(at(640, 144), find("Volume"));
    // Glass is centred at 0.3 * 1280 = 384 and 400 wide, so it spans x 184 to 584 and y 260 to
    // 460; this point is inside it and clear of the button.
    EXPECT_EQ(at(300, 300), nullptr) << "see-through rect: falls through to the panel, no widget";
    EXPECT_EQ(at(-10, -10), nullptr);
}

TEST_F(CanvasPick, ATopPanelSwallowsThePressAndADisabledButtonIsNoWidget) {
    loadSceneText(kMenu);
    // Cover spans x 340 to 940 and y 210 to 510, and it comes after the button in the scene, so it
    // lies over the whole of it.
    find("Cover")->setActive(true);
    EXPECT_EQ(at(640, 360), nullptr) << "a half-opaque panel on top blocks the button";
    find("Cover")->setActive(false);
    ASSERT_EQ(at(640, 360), find("Play"));
    // The two switches differ: a button that isn't interactable is still found and takes the
    // press, while a disabled component is not found at all.
    find("Play")->getComponent<sc::Button>()->interactable = false;
    EXPECT_EQ(at(640, 360), find("Play")) << "still hit: it swallows the press and clicks nothing";
    EXPECT_FALSE(find("Play")->getComponent<sc::Button>()->click());
    find("Play")->getComponent<sc::Button>()->setEnabled(false);
    EXPECT_EQ(at(640, 360), nullptr) << "a disabled component is no widget";
}

}  // namespace
