// Where the canvas's widgets are and where a press lands (engine/ui/canvas_layout.h),
// on a bare engine: the canvas kept clear of banner covers, the items in scene
// order, picking through labels, panels on top and sort orders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_test_support.h"
#include "engine/ui/canvas_layout.h"
#include "engine/ui/widgets.h"

namespace {

class CanvasPick : public enginetest::EngineTest {
protected:
    std::vector<sc::CanvasItem> items() { return sc::collectCanvas(engine->world()); }
    sc::Object* at(float cx, float cy) { return sc::pickWidget(items(), cx, cy); }
    sc::CanvasLayout& layout() { return engine->canvasLayout(); }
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

TEST_F(CanvasPick, ItemsAreTheActiveRectsInSceneOrder) {
    loadText(kMenu);
    auto items = this->items();
    std::vector<std::string> names;
    for (auto& i : items) names.push_back(i.object->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Play", "Label", "Volume", "Glass"}));
    EXPECT_FLOAT_EQ(items[1].box.x, 540);
    EXPECT_FLOAT_EQ(items[1].box.y, 330);
    EXPECT_TRUE(items[0].raycastTarget) << "a coloured panel";
    EXPECT_FALSE(items[4].raycastTarget) << "a see-through rect takes no pointer";
}

TEST_F(CanvasPick, APressReachesTheWidgetUnderItThroughItsLabel) {
    loadText(kMenu);
    EXPECT_EQ(at(640, 360), find("Play")) << "on the label: passed up to its button";
    EXPECT_EQ(at(541, 331), find("Play")) << "just inside the corner";
    EXPECT_EQ(at(539, 360), nullptr) << "just outside: the background panel takes it";
    EXPECT_EQ(at(640, 144), find("Volume"));
    EXPECT_EQ(at(300, 300), nullptr) << "see-through rect: falls through to the panel, no widget";
    EXPECT_EQ(at(-10, -10), nullptr);
}

TEST_F(CanvasPick, ATopPanelSwallowsThePressAndADisabledButtonIsNoWidget) {
    loadText(kMenu);
    find("Cover")->setActive(true);
    EXPECT_EQ(at(640, 360), nullptr) << "a half-opaque panel on top blocks the button";
    find("Cover")->setActive(false);
    ASSERT_EQ(at(640, 360), find("Play"));
    find("Play")->getComponent<sc::Button>()->interactable = false;
    EXPECT_EQ(at(640, 360), find("Play")) << "still hit: it swallows the press and clicks nothing";
    EXPECT_FALSE(find("Play")->getComponent<sc::Button>()->click());
    find("Play")->getComponent<sc::Button>()->setEnabled(false);
    EXPECT_EQ(at(640, 360), nullptr) << "a disabled component is no widget";
}

TEST(CanvasLayoutFit, TheCanvasShapeFitsBesideTheCovers) {
    using Fit = sc::CanvasLayout::Fit;
    struct Case {
        const char* what;
        std::vector<sc::UiRect::Box> covers;
        Fit want;
    };
    const Case cases[] = {
        {"no cover", {}, {0, 0, 1}},
        {"top adaptive 1280x90", {{0, 630, 1280, 90}}, {80, 0, 0.875f}},
        {"small 320x50 at the top", {{480, 670, 320, 50}}, {44.44444f, 0, 0.9305556f}},
        {"medium bottom right", {{980, 0, 300, 250}}, {0, 84.375f, 0.765625f}},
        {"medium bottom left", {{0, 0, 300, 250}}, {300, 84.375f, 0.765625f}},
        {"top and medium bottom right", {{0, 630, 1280, 90}, {980, 0, 300, 250}}, {0, 39.375f, 0.765625f}},
        {"a cover off the canvas", {{-400, 0, 300, 250}}, {0, 0, 1}},
        {"the whole screen covered", {{0, 0, 1280, 720}}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Fit f = sc::CanvasLayout::fitFor(c.covers);
        EXPECT_NEAR(f.x, c.want.x, 1e-3f) << c.what;
        EXPECT_NEAR(f.y, c.want.y, 1e-3f) << c.what;
        EXPECT_NEAR(f.scale, c.want.scale, 1e-5f) << c.what;
    }
}

TEST_F(CanvasPick, WidgetsMoveClearOfACoverAndBackWhenItGoes) {
    loadText(kMenu);
    const std::vector<sc::UiRect::Box> covers = {{0, 630, 1280, 90}, {980, 0, 300, 250}};
    layout().setCovers(covers);
    auto items = this->items();
    for (const auto& i : items)
        for (const auto& c : covers) EXPECT_FALSE(sc::CanvasLayout::overlaps(i.box, c)) << i.object->name;
    EXPECT_NEAR(items[1].box.w, 200 * 0.765625f, 1e-3f) << "sizes scale with the canvas";
    EXPECT_EQ(at(items[1].box.x + 1, items[1].box.y + 1), find("Play")) << "presses follow the layout";
    layout().setCovers({});
    items = this->items();
    EXPECT_FLOAT_EQ(items[1].box.x, 540);
    EXPECT_FLOAT_EQ(items[1].box.w, 200);
}

TEST_F(CanvasPick, AButtonPartlyInSightTakesAPressOneUnderAPanelNone) {
    loadText(kMenu);
    sc::Object* play = find("Play");
    auto reachable = [&] { return sc::reachable(items(), *play); };
    EXPECT_TRUE(reachable());
    find("Glass")->getComponent<sc::UiRect>()->color.a = 1;  // partly over the button
    EXPECT_TRUE(reachable()) << "the part still in sight takes a press";
    find("Cover")->setActive(true);
    EXPECT_FALSE(reachable()) << "all of it under the panel";
}

TEST_F(CanvasPick, AHigherSortOrderLiesOverWhatComesLaterInTheScene) {
    loadText(R"({ "name": "Over", "objects": [
      { "name": "Cover", "components": [
          { "type": "UiRect", "fields": { "size": [1280, 720, 0], "color": [0, 0, 0, 0.9], "sortOrder": 10 } } ] },
      { "name": "Canvas", "components": [ { "type": "UiRect", "fields": { "size": [1280, 720, 0] } } ],
        "children": [ { "name": "Play", "components": [
            { "type": "UiRect", "fields": { "size": [200, 60, 0] } }, { "type": "Button" } ] } ] } ] })");
    auto items = this->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items.back().object, find("Cover"));
    EXPECT_EQ(at(640, 360), nullptr);
    EXPECT_FALSE(sc::reachable(items, *find("Play")));
    find("Cover")->getComponent<sc::UiRect>()->sortOrder = 0;
    EXPECT_EQ(at(640, 360), find("Play")) << "in scene order the button is on top";
}

// The layout is the engine's: covers a session leaves behind do not squeeze
// the canvas of the next one, and the world lays its rects out by its engine's.
TEST_F(CanvasPick, EachEngineLaysOutItsOwnCanvas) {
    loadText(kMenu);
    layout().setCovers({{0, 630, 1280, 90}});
    EXPECT_FLOAT_EQ(find("Play")->getComponent<sc::UiRect>()->box().w, 200 * 0.875f);
    engine.reset();
    engine = std::make_unique<sc::Engine>(sc::EngineConfig{SANDCREST_CONTENT_DIR, dir});
    EXPECT_TRUE(layout().covers().empty());
    EXPECT_FLOAT_EQ(layout().fit().scale, 1);
    loadText(kMenu);
    EXPECT_FLOAT_EQ(find("Play")->getComponent<sc::UiRect>()->box().w, 200);
}

}  // namespace
