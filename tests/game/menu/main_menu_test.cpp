#include "game/menu/main_menu.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/menu/main_menu_fixture.h"

namespace {

using menu_test::MainMenuTest;

// ---------------------------------------------------------------- the scene

TEST_F(MainMenuTest, TheMenuSceneGivesTheControllerEverythingItUses) {
    MainMenu& m = openMenu();
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the line
    // starts with "MainMenu:". The same words later in a line give npos and pass.
    for (auto& l : sc::Log::since(0)) EXPECT_NE(l.text.rfind("MainMenu:", 0), 0u) << l.text;
    // The unlock table further down is written for exactly 15 levels, with rows for 14, 15 and
    // beyond.
    ASSERT_EQ(m.Levels.size(), 15u);
    for (std::size_t i = 0; i < m.Levels.size(); ++i) {
        ASSERT_TRUE(m.Levels[i]) << i;
        // Child 0 is the mark and child 1 the lock; the level tests below index them directly.
        EXPECT_GE(m.Levels[i]->gameObject().childCount(), 2) << "level " << i << " needs a mark and a lock";
    }
    EXPECT_GE(m.FaceMask_Button.size(), 4u);
    // Button i and sprite i belong to the same face, so the two lists must have equal length.
    EXPECT_EQ(m.FaceMask_Button.size(), m.Face_Mask_Sprite.size());
    for (auto& b : m.FaceMask_Button) EXPECT_GE(b->childCount(), 1) << "a face button's first child is its mark";
    EXPECT_GE(m.TotalCoin.size(), 2u);
    EXPECT_GE(m.DriverName.size(), 2u);
    EXPECT_GE(m.Face_Mask_Images.size(), 2u);
    EXPECT_FALSE(m.Click_Sound.empty());
    const int prices[] = {m.Vehicle2_Price, m.Vehicle3_Price, m.Vehicle4_Price, m.Vehicle5_Price};
    int total = 0;
    for (int p : prices) {
        EXPECT_GT(p, 0);
        total += p;
    }
    // The four prices are added up: the limit holds for buying all of them, not for each one
    // alone.
    EXPECT_LE(total, 24000) << "every vehicle must be affordable from level wins";
}

// ---------------------------------------------------------------- panels

struct PanelCase {
    // The registered handler name, looked up at run time. The panels beside it are pointers to
    // members, so one table works with whichever MainMenu instance openMenu returns.
    const char* handler;
    sc::Handle<sc::Object> MainMenu::*hides;  // null: hides nothing
    sc::Handle<sc::Object> MainMenu::*shows;  // null: shows nothing
    bool click;
};

TEST_F(MainMenuTest, PanelHandlersSwapTheirPanelsAndClickWhenTheyShould) {
    const PanelCase cases[] = {
        {"OpenExitPannel_4m_Main", &MainMenu::Main_Pannel, &MainMenu::Exit_Pannel, false},
        {"BackMain_4m_ExitPannel", &MainMenu::Exit_Pannel, &MainMenu::Main_Pannel, false},
        {"OpenSetting_4m_Main", &MainMenu::Main_Pannel, &MainMenu::Setting_Pannel, true},
        {"BackMain_4m_Setting", &MainMenu::Setting_Pannel, &MainMenu::Main_Pannel, true},
        {"OpenProfile_4m_Main", nullptr, &MainMenu::Profile_Pannel, true},
        {"BackMain_4m_Profile", &MainMenu::Profile_Pannel, nullptr, true},
        {"OpenMode_4m_Main", &MainMenu::Main_Pannel, &MainMenu::ModeSelection_Pannel, true},
        {"BackMain_4m_Mode", &MainMenu::ModeSelection_Pannel, &MainMenu::Main_Pannel, true},
        {"OpenLevel_4m_Main", &MainMenu::Main_Pannel, &MainMenu::LevelSelection_Pannel_Driving, true},
        {"BackMain_4m_Level", &MainMenu::LevelSelection_Pannel_Driving, &MainMenu::Main_Pannel, true},
        {"BackMode_4m_Level", &MainMenu::LevelSelection_Pannel_Driving, &MainMenu::ModeSelection_Pannel, true},
        {"OpenGarage_4m_Main", &MainMenu::Main_Pannel, &MainMenu::Garage_Pannel, true},
        {"Open_GaragePannel4mLevel", &MainMenu::LevelSelection_Pannel_Driving, &MainMenu::Garage_Pannel, true},
        {"Open_LevelPannl4mGaragePannel", &MainMenu::Garage_Pannel, &MainMenu::LevelSelection_Pannel_Driving, true},
        {"BackLevel_4m_Garage", &MainMenu::Garage_Pannel, &MainMenu::LevelSelection_Pannel_Driving, true},
    };
    prefs().setInt("First1", 1);
    MainMenu& m = openMenu();
    // The seven panels a handler could touch. A new panel has to be added here, or a handler that
    // wrongly changes it goes unnoticed.
    const sc::Handle<sc::Object> MainMenu::*all[] = {
        &MainMenu::Main_Pannel, &MainMenu::Profile_Pannel, &MainMenu::Setting_Pannel,
        &MainMenu::LevelSelection_Pannel_Driving, &MainMenu::ModeSelection_Pannel, &MainMenu::Garage_Pannel,
        &MainMenu::Exit_Pannel};
    for (const PanelCase& c : cases) {
        // Start from every panel shown except the one the handler shows, so both changes are visible.
        for (auto p : all) (m.*p)->setActive(true);
        // Must follow the loop that shows all panels, otherwise the target would already be active
        // and the check that the handler shows it would prove nothing.
        if (c.shows) (m.*c.shows)->setActive(false);
        const bool vehicleShown = activeSelf(m.Vehicle1);
        std::size_t before = clicks();
        call(m, c.handler);
        if (c.hides) {
            EXPECT_FALSE(activeSelf(m.*c.hides)) << c.handler;
        }
        if (c.shows) {
            EXPECT_TRUE(activeSelf(m.*c.shows)) << c.handler;
        }
        // Panels outside the row were switched on above, so one that is now off was hidden by the
        // handler. A null hides or shows matches no entry and excludes nothing.
        for (auto p : all) {
            if (p != c.hides && p != c.shows) {
                EXPECT_TRUE(activeSelf(m.*p)) << c.handler << " touched another panel";
            }
        }
        EXPECT_EQ(clicks() - before, c.click ? 1u : 0u) << c.handler;
        // The ways into the garage show the stored vehicle (here vehicle 0, as the
        // scene starts); every other panel change leaves the models alone.
        EXPECT_EQ(activeSelf(m.Vehicle1), vehicleShown) << c.handler << " must leave the garage models alone";
    }
}

TEST_F(MainMenuTest, TheClickSoundIsTheMenusClipOnItsSource) {
    MainMenu& m = openMenu();
    std::size_t before = clicks();
    m.Play_Sound();
    // An ASSERT, because the next lines call back() on the list, which needs at least one entry.
    ASSERT_EQ(clicks(), before + 1);
    EXPECT_EQ(engine().audio().played().back().clip, m.Click_Sound.path);
    EXPECT_EQ(engine().audio().played().back().object, m.Sound_Source->gameObject().name);
}

// ---------------------------------------------------------------- a damaged save

TEST_F(MainMenuTest, AFaceTheSceneDoesNotHaveFallsBackToTheFirst) {
    // One index just past four faces, one far past them and one below zero.
    for (int stored : {4, 99, -1}) {
        prefs().setInt("First1", 1);
        prefs().setInt("FaceMask", stored);
        // Leaves only messages from this start-up, so the warning found below cannot come from an
        // earlier round.
        sc::Log::clear();
        MainMenu& m = openMenu();
        // The fallback is also written back, so the stored value is valid again and not just
        // corrected on screen.
        EXPECT_EQ(prefs().getInt("FaceMask"), 0) << stored;
        EXPECT_TRUE(m.FaceMask_Button[0]->child(0)->activeSelf()) << stored;
        for (std::size_t i = 1; i < m.FaceMask_Button.size(); ++i)
            EXPECT_FALSE(m.FaceMask_Button[i]->child(0)->activeSelf()) << stored;
        for (auto& im : m.Face_Mask_Images) EXPECT_EQ(im->sprite, m.Face_Mask_Sprite[0]) << stored;
        bool warned = false;
        // Other log lines are allowed; one warning that names the stored number is enough.
        for (auto& l : sc::Log::since(0))
            warned = warned || (l.level == sc::LogLevel::Warning && l.text.find("no face " + std::to_string(stored)) != std::string::npos);
        EXPECT_TRUE(warned) << stored;
    }
}

TEST_F(MainMenuTest, ChangeFaceMarksOnlyTheChosenFace) {
    MainMenu& m = openMenu();
    m.Change_Face(3);
    // The second choice shows that the mark on face 3 is removed again; a single call could not
    // reveal a mark left behind.
    m.Change_Face(2);
    for (std::size_t i = 0; i < m.FaceMask_Button.size(); ++i)
        EXPECT_EQ(m.FaceMask_Button[i]->child(0)->activeSelf(), i == 2) << i;
    for (auto& im : m.Face_Mask_Images) EXPECT_EQ(im->sprite, m.Face_Mask_Sprite[2]);
    EXPECT_EQ(prefs().getInt("FaceMask"), 2);
}

}  // namespace
