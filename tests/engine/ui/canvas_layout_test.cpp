// Where the canvas's widgets are and where a press lands (engine/ui/canvas_layout.h),
// on a bare engine: the canvas's shape, the banner slots kept free, the items in scene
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

TEST(CanvasLayoutSize, TheCanvasTakesTheWindowsShapeAroundTheReference) {
    struct Case {
        float windowW, windowH, w, h;
    };
    const Case cases[] = {
        {1280, 720, 1280, 720},      {1920, 1080, 1280, 720}, {1024, 768, 1280, 960},
        {2560, 1080, 1706.667f, 720}, {640, 720, 1280, 1440}, {0, 0, 1280, 720},  // no window yet
    };
    for (const Case& c : cases) {
        sc::CanvasLayout::Size s = sc::CanvasLayout::sizeFor(c.windowW, c.windowH);
        EXPECT_NEAR(s.w, c.w, 1e-2f) << c.windowW << "x" << c.windowH;
        EXPECT_NEAR(s.h, c.h, 1e-2f) << c.windowW << "x" << c.windowH;
    }
}

TEST(CanvasLayoutSize, BannersSitAtTheirEdgeOfAnyShape) {
    sc::CanvasLayout layout;
    layout.setCovers({{0.5f, 1, 0, 90}, {1, 0, 300, 250}, {0, 0, 300, 250}, {0.5f, 0, 320, 50}});
    for (sc::CanvasLayout::Size size : {sc::CanvasLayout::Size{1280, 720}, {1280, 960}, {1706.667f, 720}}) {
        layout.setSize(size.w, size.h);
        auto c = layout.covers();
        ASSERT_EQ(c.size(), 4u);
        EXPECT_FLOAT_EQ(c[0].y + c[0].h, size.h) << "the top banner at the top edge";
        EXPECT_FLOAT_EQ(c[0].w, size.w) << "an adaptive banner spans the width";
        EXPECT_FLOAT_EQ(c[1].x + c[1].w, size.w);
        EXPECT_FLOAT_EQ(c[1].y, 0);
        EXPECT_FLOAT_EQ(c[2].x, 0);
        EXPECT_FLOAT_EQ(c[3].x, (size.w - 320) / 2);
        EXPECT_FLOAT_EQ(c[3].w, 320) << "sizes are units, whatever the shape";
    }
}

// kMenu with a title and a corner button anchored to the top of a full-screen
// panel, and a bottom-right one.
const char* kAnchored = R"({ "name": "Anchored", "objects": [
  { "name": "Canvas", "components": [ { "type": "UiRect", "fields": { "size": [1280, 720, 0] } } ],
    "children": [
      { "name": "Panel", "components": [ { "type": "UiRect", "fields": { "size": [1280, 720, 0], "color": [0, 0, 0, 1] } } ],
        "children": [
          { "name": "Title", "components": [ { "type": "UiRect", "fields": { "anchor": [0.5, 1, 0], "pos": [0, -30, 0], "size": [600, 60, 0] } } ] },
          { "name": "Back", "components": [ { "type": "UiRect", "fields": { "anchor": [0, 1, 0], "pos": [110, -40, 0], "size": [180, 56, 0] } }, { "type": "Button" } ] },
          { "name": "Box", "components": [ { "type": "UiRect", "fields": { "anchor": [0.5, 1, 0], "pos": [0, -200, 0], "size": [400, 200, 0] } } ],
            "children": [ { "name": "Inner", "components": [ { "type": "UiRect", "fields": { "anchor": [0.5, 1, 0], "pos": [0, -20, 0], "size": [100, 20, 0] } } ] } ] },
          { "name": "Corner", "components": [ { "type": "UiRect", "fields": { "anchor": [1, 0, 0], "pos": [-100, 50, 0], "size": [160, 60, 0] } }, { "type": "Button" } ] }
        ] } ] } ] })";

TEST_F(CanvasPick, WidgetsHoldStillWhetherABannerIsUpOrGone) {
    loadText(kAnchored);
    auto boxes = [&] {
        std::vector<sc::UiRect::Box> out;
        for (const auto& i : items()) out.push_back(i.box);
        return out;
    };
    const auto before = boxes();
    layout().setCovers({{0.5f, 1, 0, 90}, {1, 0, 300, 250}});
    const auto during = boxes();
    layout().setCovers({});
    const auto after = boxes();
    ASSERT_EQ(before.size(), during.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_FLOAT_EQ(before[i].x, during[i].x) << i;
        EXPECT_FLOAT_EQ(before[i].y, during[i].y) << i;
        EXPECT_FLOAT_EQ(before[i].w, during[i].w) << i << ": no widget is scaled for a banner";
        EXPECT_FLOAT_EQ(before[i].y, after[i].y) << i;
    }
}

TEST_F(CanvasPick, TheTopSlotIsKeptFreeAndAnchorsFollowTheEdges) {
    loadText(kAnchored);
    auto box = [&](const char* name) { return find(name)->getComponent<sc::UiRect>()->box(); };
    const float slot = 720 - sc::CanvasLayout::kTopSlot;
    EXPECT_FLOAT_EQ(box("Panel").h, 720) << "a full-screen panel fills the canvas";
    EXPECT_FLOAT_EQ(box("Title").y + box("Title").h, slot) << "anchored to the top: under the top banner's slot";
    EXPECT_FLOAT_EQ(box("Back").x, 20);
    EXPECT_FLOAT_EQ(box("Box").y, slot - 300);
    EXPECT_FLOAT_EQ(box("Inner").y + box("Inner").h, box("Box").y + 200 - 10) << "inside a lowered rect: no second shift";
    EXPECT_FLOAT_EQ(box("Corner").x + box("Corner").w, 1280 - 20);
    layout().setCovers({{0.5f, 1, 0, 90}});
    for (const auto& i : items()) {
        if (i.object->name == "Canvas" || i.object->name == "Panel") continue;
        EXPECT_FALSE(sc::CanvasLayout::overlaps(i.box, layout().covers()[0])) << i.object->name;
    }

    layout().setSize(1706.667f, 720);  // 21:9
    EXPECT_NEAR(box("Panel").w, 1706.667f, 1e-2f);
    EXPECT_NEAR(box("Corner").x + box("Corner").w, 1706.667f - 20, 1e-2f) << "the corner follows the window's corner";
    EXPECT_NEAR(box("Title").x + 300, 1706.667f / 2, 1e-2f);
    EXPECT_FLOAT_EQ(box("Title").w, 600) << "nothing stretched";
    layout().setSize(1280, 960);  // 4:3
    EXPECT_FLOAT_EQ(box("Title").y + box("Title").h, 960 - sc::CanvasLayout::kTopSlot);
    EXPECT_FLOAT_EQ(box("Corner").y, 20);
    EXPECT_EQ(at(box("Back").x + 5, box("Back").y + 5), find("Back")) << "presses follow the layout";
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

// The layout is the engine's: covers and a size a session leaves behind do not
// reach the canvas of the next one, and the world lays its rects out by its engine's.
TEST_F(CanvasPick, EachEngineLaysOutItsOwnCanvas) {
    loadText(kMenu);
    layout().setCovers({{0.5f, 1, 0, 90}});
    layout().setSize(1280, 960);
    EXPECT_FLOAT_EQ(find("Play")->getComponent<sc::UiRect>()->box().y, 450);
    engine.reset();
    engine = std::make_unique<sc::Engine>(sc::EngineConfig{SANDCREST_CONTENT_DIR, dir});
    EXPECT_TRUE(layout().covers().empty());
    EXPECT_FLOAT_EQ(layout().size().h, 720);
    loadText(kMenu);
    EXPECT_FLOAT_EQ(find("Play")->getComponent<sc::UiRect>()->box().y, 330);
}

}  // namespace

namespace {

TEST(CanvasScreenCover, TheScreenIsCoveredWhileAnyCoverIsUp) {
    using Kind = sc::CanvasLayout::CoverKind;
    sc::CanvasLayout layout;
    EXPECT_EQ(layout.screenCover(), "");
    layout.setScreenCover("the full-screen ad", true, Kind::Ad);
    layout.setScreenCover("the consent form", true, Kind::Form);
    layout.setScreenCover("the consent form", true, Kind::Form);  // said twice, still one
    EXPECT_EQ(layout.screenCover(), "the full-screen ad");
    layout.setScreenCover("the full-screen ad", false, Kind::Ad);
    EXPECT_EQ(layout.screenCover(), "the consent form") << "the form is still up";
    layout.setScreenCover("the consent form", false, Kind::Form);
    EXPECT_EQ(layout.screenCover(), "");
    layout.setScreenCover("the consent form", false, Kind::Form);  // gone already: nothing to do
    EXPECT_EQ(layout.screenCover(), "");
}

// The cover says what it is: an ad under a form, a form under an ad, each
// leaving in either order.
TEST(CanvasScreenCover, EachCoverKeepsItsKindUntilItLeaves) {
    using Kind = sc::CanvasLayout::CoverKind;
    sc::CanvasLayout layout;
    EXPECT_FALSE(layout.screenCoveredBy(Kind::Ad));
    EXPECT_FALSE(layout.screenCoveredBy(Kind::Form));
    layout.setScreenCover("the consent form", true, Kind::Form);
    EXPECT_FALSE(layout.screenCoveredBy(Kind::Ad)) << "a form is no ad";
    EXPECT_TRUE(layout.screenCoveredBy(Kind::Form));
    layout.setScreenCover("the full-screen video", true, Kind::Ad);
    EXPECT_TRUE(layout.screenCoveredBy(Kind::Ad)) << "an ad behind the first cover still counts";
    layout.setScreenCover("the consent form", false, Kind::Form);
    EXPECT_TRUE(layout.screenCoveredBy(Kind::Ad));
    EXPECT_FALSE(layout.screenCoveredBy(Kind::Form));
    layout.setScreenCover("the full-screen ad", true, Kind::Ad);
    layout.setScreenCover("the full-screen video", false, Kind::Ad);
    EXPECT_TRUE(layout.screenCoveredBy(Kind::Ad)) << "the other ad is still up";
    layout.setScreenCover("the full-screen ad", false, Kind::Ad);
    EXPECT_FALSE(layout.screenCoveredBy(Kind::Ad));
}

TEST(CanvasLayoutOverlap, RectanglesOverlapOnlyWhereTheyShareArea) {
    using Box = sc::UiRect::Box;
    const Box banner{0, 630, 1280, 90};
    struct Case {
        const char* what;
        Box widget;
        bool overlaps;
    } cases[] = {
        {"touching its lower edge", {540, 570, 200, 60}, false},
        {"one unit into it", {540, 571, 200, 60}, true},
        {"touching its side", {-200, 630, 200, 90}, false},
        {"inside it", {10, 640, 50, 20}, true},
        {"of no height, inside it", {10, 640, 50, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sc::CanvasLayout::overlaps(c.widget, banner), c.overlaps) << c.what;
        EXPECT_EQ(sc::CanvasLayout::overlaps(banner, c.widget), c.overlaps) << c.what << ", the other way";
    }
}

}  // namespace
