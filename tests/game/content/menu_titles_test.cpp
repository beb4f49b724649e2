// Every menu screen's title, the arena's menus and the cargo mode's alike,
// keeps the same room below the top banner's slot in every window shape: a
// title is anchored to the top edge, not to a share of the height, which would
// put it under the banner on a 16:9 window and lower on a 4:3 one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_layout.h"
#include "engine/ui/widgets.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;

class MenuTitles : public GameFixture {
protected:
    // The titles of the scene's full-screen panels (a pop-up's box keeps its own).
    std::vector<sc::Object*> screenTitles() {
        std::vector<sc::Object*> out;
        engine().world().forEachObject([&](sc::Object& o) {
            sc::Object* panel = o.parent();
            auto* pr = panel ? panel->getComponent<sc::UiRect>() : nullptr;
            if (o.name == "Title" && pr && pr->size.x == sc::UiRect::kCanvasW && pr->size.y == sc::UiRect::kCanvasH)
                out.push_back(&o);
            return true;
        });
        return out;
    }
};

TEST_F(MenuTitles, SitTheSameRoomBelowTheTopBannersSlotOnEveryScreenAndShape) {
    ASSERT_TRUE(engine().loadBuildList());
    for (const char* scene : {"Main", "ui"}) {
        engine().loadScene(scene);
        runFrames(2);
        ASSERT_EQ(engine().activeSceneName(), scene);
        const std::vector<sc::Object*> titles = screenTitles();
        EXPECT_GE(titles.size(), 4u) << scene;
        for (auto [w, h] : {std::pair{1280.0f, 720.0f}, {1280.0f, 960.0f}, {1707.0f, 720.0f}}) {
            engine().canvasLayout().setSize(w, h);
            for (sc::Object* t : titles) {
                sc::UiRect::Box b = t->getComponent<sc::UiRect>()->box();
                const float room = (h - sc::CanvasLayout::kTopSlot) - (b.y + b.h);
                const std::string where = std::string(scene) + " " + t->parent()->name + " at " +
                                          std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
                EXPECT_GE(room, 10) << where << ": under the top banner's slot";
                EXPECT_LE(room, 15) << where << ": lower than the other screens' titles";
            }
        }
        engine().canvasLayout().setSize(1280, 720);
    }
}

}  // namespace
