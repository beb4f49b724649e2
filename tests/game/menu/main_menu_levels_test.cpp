// The menu's level buttons: locked, unlocked up to the mission check, and the
// stars of their best win.
#include "game/menu/main_menu.h"

#include <gtest/gtest.h>

#include "game/menu/main_menu_fixture.h"

namespace {

using menu_test::MainMenuTest;

TEST_F(MainMenuTest, LockedLevelButtonsStartDisabledWithTheirLockShown) {
    prefs().setInt("MissionCheck", 4);
    MainMenu& m = openMenu();
    for (std::size_t i = 5; i < m.Levels.size(); ++i) {
        sc::Object& o = m.Levels[i]->gameObject();
        EXPECT_FALSE(m.Levels[i]->enabled()) << i;
        EXPECT_TRUE(o.child(1)->activeSelf()) << i;
        EXPECT_FALSE(o.child(0)->activeSelf()) << i;
    }
}

TEST_F(MainMenuTest, LevelButtonsUnlockUpToMissionCheckAndMarkAllButTheNewest) {
    struct Case {
        int missionCheck;
        int unlocked;    // levels 0 .. unlocked-1 are enabled with their lock hidden
        int unmarked;    // the unlocked level whose mark stays hidden, or -1
    };
    const Case cases[] = {{0, 1, -1}, {1, 2, 1}, {3, 4, 3}, {14, 15, 14}, {15, 15, -1}, {40, 15, -1}, {-2, 0, -1}};
    for (const Case& c : cases) {
        prefs().setInt("MissionCheck", c.missionCheck);
        MainMenu& m = openMenu();
        for (int i = 0; i < static_cast<int>(m.Levels.size()); ++i) {
            sc::Button& b = *m.Levels[static_cast<std::size_t>(i)];
            const bool unlocked = i < c.unlocked;
            const std::string where = "MissionCheck " + std::to_string(c.missionCheck) + ", level " + std::to_string(i);
            EXPECT_EQ(b.enabled(), unlocked) << where;
            EXPECT_EQ(b.gameObject().child(1)->activeSelf(), !unlocked) << where << " (lock)";
            EXPECT_EQ(b.gameObject().child(0)->activeSelf(), unlocked && i != c.unmarked) << where << " (mark)";
        }
    }
}

TEST_F(MainMenuTest, UnlockedLevelButtonsShowTheStarsOfTheirBestWin) {
    // Level 0 won with 3 stars, level 1 with 1, level 2 unlocked and not won, level
    // 4 locked (its stored stars are not shown), level 3 with a bad stored value.
    prefs().setInt("MissionCheck", 3);
    prefs().setInt("Stars0", 3);
    prefs().setInt("Stars1", 1);
    prefs().setInt("Stars3", 7);
    prefs().setInt("Stars4", 2);
    MainMenu& m = openMenu();
    const int lit[] = {3, 1, 0, 0};
    for (int i = 0; i < 5; ++i) {
        sc::Object* row = m.Levels[static_cast<std::size_t>(i)]->gameObject().findChild("Stars");
        ASSERT_NE(row, nullptr) << "level " << i;
        ASSERT_EQ(row->childCount(), 3);
        EXPECT_EQ(row->activeSelf(), i <= 3) << "level " << i;
        if (i > 3) continue;
        for (int k = 0; k < 3; ++k) {
            const sc::Image* star = row->child(k)->getComponent<sc::Image>();
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->color.a == 1.0f, k < lit[i]) << "level " << i << ", star " << k;
        }
    }
}

}  // namespace
