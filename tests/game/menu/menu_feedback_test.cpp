// What the menus tell a player: the sound's state and the garage's line about
// the shown car, on the real menu scene.
#include "game/menu/menu_feedback.h"

#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/widgets.h"
#include "game/menu/main_menu.h"
#include "support/game_fixture.h"

namespace {

TEST(MenuFeedback, TheLinesSayWhatAPlayerCanDo) {
    struct Case {
        int k;
        bool owned;
        int price, coins;
        const char* want;
    };
    const Case cases[] = {
        {0, true, 0, 0, "Sand Hopper: owned, ready to drive"},
        {1, false, 1000, 300, "Dune Runner: 700 more coins needed"},
        {1, false, 1000, 999, "Dune Runner: 1 more coins needed"},
        {2, false, 1500, 1500, "Ridge Rover: buy it for 1500 coins"},  // exactly enough
        {4, true, 3000, 0, "Sun Chaser: owned, ready to drive"},
        {5, false, 0, 0, ""},  // no such car: nothing said
        {-1, false, 0, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GarageStatus::describe(c.k, c.owned, c.price, c.coins), c.want) << c.k;
    EXPECT_EQ(SoundStateText::describe(0), "Off");
    EXPECT_EQ(SoundStateText::describe(1), "On, 100 %");
    EXPECT_EQ(SoundStateText::describe(0.35f), "On, 35 %");
    EXPECT_EQ(SoundStateText::describe(0.001f), "On, 1 %") << "a faint sound is still on";
}

class MenuFeedbackScene : public testing_support::GameFixture {
protected:
    MainMenu& openMenu() {
        if (engine().buildList().empty()) {
            EXPECT_TRUE(engine().loadBuildList());
        }
        engine().loadScene(1);
        runFrames(2);
        return *MainMenu::ins.get();
    }
    std::string text(const char* name) { return find(name)->getComponent<sc::Text>()->text; }
};

TEST_F(MenuFeedbackScene, TheSettingsAndTheGarageFollowTheMenusState) {
    MainMenu& m = openMenu();
    const sc::HandlerInfo* off = sc::TypeRegistry::handler(m.type(), "SoundOffSet");
    const sc::HandlerInfo* next = sc::TypeRegistry::handler(m.type(), "NextVehicle");
    ASSERT_TRUE(off && next);
    m.Setting_Pannel->setActive(true);  // as the settings button does
    m.Garage_Pannel->setActive(true);
    runFrames(1);
    EXPECT_EQ(text("SoundState"), "On, 100 %");
    off->call(m, {});
    runFrames(1);
    EXPECT_EQ(text("SoundState"), "Off");
    runFrames(1);
    EXPECT_EQ(text("GarageStatus"), "Sand Hopper: owned, ready to drive");
    next->call(m, {});
    runFrames(1);
    EXPECT_EQ(text("GarageStatus"), "Dune Runner: " + std::to_string(m.Vehicle2_Price) + " more coins needed");
}

}  // namespace
