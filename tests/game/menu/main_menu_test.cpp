#include "game/menu/main_menu.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/reflection.h"
#include "support/game_fixture.h"

namespace {

using testing_support::GameFixture;

class MainMenuTest : public GameFixture {
protected:
    // Loads the real menu scene (build index 1) and runs its start-up.
    MainMenu& openMenu() {
        if (engine().buildList().empty()) {
            EXPECT_TRUE(engine().loadBuildList());
        }
        engine().loadScene(1);
        runFrames(2);
        MainMenu* m = MainMenu::ins.get();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void call(MainMenu& m, const std::string& handler, sc::Value arg = {}) {
        const sc::HandlerInfo* h = sc::TypeRegistry::handler(m.type(), handler);
        ASSERT_NE(h, nullptr) << "no handler " << handler;
        h->call(m, arg);
    }
    int field(MainMenu& m, const std::string& name) {
        const sc::FieldInfo* f = sc::TypeRegistry::field(m.type(), name);
        EXPECT_NE(f, nullptr);
        return std::get<int>(f->get(&m, 0));
    }
    std::size_t clicks() { return engine().audio().played().size(); }
    static bool visible(const sc::Handle<sc::Object>& o) { return o && o->activeInHierarchy(); }
    static bool activeSelf(const sc::Handle<sc::Object>& o) { return o && o->activeSelf(); }
    static bool interactable(const sc::Handle<sc::Button>& b) { return b && b->enabled() && b->interactable; }
};

// ---------------------------------------------------------------- the scene

TEST_F(MainMenuTest, TheMenuSceneGivesTheControllerEverythingItUses) {
    MainMenu& m = openMenu();
    for (auto& l : sc::Log::since(0)) EXPECT_NE(l.text.rfind("MainMenu:", 0), 0u) << l.text;
    ASSERT_EQ(m.Levels.size(), 15u);
    for (std::size_t i = 0; i < m.Levels.size(); ++i) {
        ASSERT_TRUE(m.Levels[i]) << i;
        EXPECT_GE(m.Levels[i]->gameObject().childCount(), 2) << "level " << i << " needs a mark and a lock";
    }
    EXPECT_GE(m.FaceMask_Button.size(), 4u);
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
    EXPECT_LE(total, 24000) << "every vehicle must be affordable from level wins";
}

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

// ---------------------------------------------------------------- panels

struct PanelCase {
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
    const sc::Handle<sc::Object> MainMenu::*all[] = {
        &MainMenu::Main_Pannel, &MainMenu::Profile_Pannel, &MainMenu::Setting_Pannel,
        &MainMenu::LevelSelection_Pannel_Driving, &MainMenu::ModeSelection_Pannel, &MainMenu::Garage_Pannel,
        &MainMenu::Exit_Pannel};
    for (const PanelCase& c : cases) {
        // Start from every panel shown except the one the handler shows, so both changes are visible.
        for (auto p : all) (m.*p)->setActive(true);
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
    ASSERT_EQ(clicks(), before + 1);
    EXPECT_EQ(engine().audio().played().back().clip, m.Click_Sound.path);
    EXPECT_EQ(engine().audio().played().back().object, m.Sound_Source->gameObject().name);
}

// ---------------------------------------------------------------- garage

struct Stats {
    const char* speed;
    const char* acceleration;
    const char* power;
};
constexpr Stats kStats[] = {{"28", "35", "20"}, {"45", "32", "40"}, {"40", "50", "55"}, {"45", "55", "60"}, {"60", "55", "75"}};

TEST_F(MainMenuTest, BrowsingShowsOneVehicleAndItsBuyButtonExactlyWhenNotOwned) {
    // Every combination of owned vehicles, walked through every step of both directions.
    const std::string walk = "BNNNNNNBBBBBBNBNNBNBBB";
    const char* keys[] = {"R2_Buy", "R3_Buy", "R4_Buy", "R5_Buy"};
    for (int mask = 0; mask < 16; ++mask) {
        for (int k = 0; k < 4; ++k) prefs().setInt(keys[k], (mask >> k) & 1);
        MainMenu& m = openMenu();
        m.Select_Level(0);
        const sc::Handle<sc::Object> models[] = {m.Vehicle1, m.Vehicle2, m.Vehicle3, m.Vehicle4, m.Vehicle5};
        const sc::Handle<sc::Object> buys[] = {{}, m.Buy2, m.Buy3, m.Buy4, m.Buy5};
        const int prices[] = {0, m.Vehicle2_Price, m.Vehicle3_Price, m.Vehicle4_Price, m.Vehicle5_Price};
        int shown = 0;
        for (std::size_t step = 0; step < walk.size(); ++step) {
            const std::string where = "owned mask " + std::to_string(mask) + ", step " + std::to_string(step);
            const bool next = walk[step] == 'N';
            const int from = shown;
            shown = next ? std::min(4, shown + 1) : std::max(0, shown - 1);
            std::size_t before = clicks();
            if (next) m.NextVehicle();
            else m.BackVehicle();

            // Clicks: one for a step that moves, one more on arriving at vehicles 2 to 4
            // going forward (even when already there) or at vehicles 1 to 3 going back.
            std::size_t wantClicks = next ? (from <= 3 ? 1u : 0u) + (shown >= 2 ? 1u : 0u)
                                          : (from == 0 ? 0u : 1u + (shown >= 1 ? 1u : 0u));
            EXPECT_EQ(clicks() - before, wantClicks) << where;

            const bool owned = shown == 0 || ((mask >> (shown - 1)) & 1);
            EXPECT_EQ(field(m, "R_Num"), shown) << where;
            EXPECT_EQ(prefs().getInt("Vehicle"), shown) << where;
            for (int k = 0; k < 5; ++k) EXPECT_EQ(activeSelf(models[k]), k == shown) << where << ", model " << k;
            for (int k = 1; k < 5; ++k)
                EXPECT_EQ(activeSelf(buys[k]), k == shown && !owned) << where << ", buy button " << k;
            EXPECT_EQ(interactable(m.PlayButton), owned) << where;
            EXPECT_EQ(m.PriceText->text, owned ? "0" : std::to_string(prices[shown])) << where;
            EXPECT_EQ(m.SpeedText->text, kStats[shown].speed) << where;
            EXPECT_EQ(m.AccelerationText->text, kStats[shown].acceleration) << where;
            EXPECT_EQ(m.PowerText->text, kStats[shown].power) << where;
            EXPECT_EQ(m.PowerSlider->value(), std::stof(kStats[shown].power)) << where;
        }
    }
}

struct BuyCase {
    const char* what;
    int balance;
    int vehicle;       // the argument
    bool buys;
};

TEST_F(MainMenuTest, BuyingTakesThePriceWhenTheBalanceCoversIt) {
    prefs().setInt("First1", 1);
    const BuyCase cases[] = {
        {"exact price", 3000, 2, true},
        {"one coin short", 2999, 2, false},
        {"more than enough", 50000, 4, true},
        {"cheapest, short", 999, 1, false},
        {"index 0 is not for sale", 50000, 0, false},
        {"index past the last vehicle", 50000, 5, false},
        {"negative index", 50000, -1, false},
    };
    for (const BuyCase& c : cases) {
        for (const char* k : {"R2_Buy", "R3_Buy", "R4_Buy", "R5_Buy"}) prefs().setInt(k, 0);
        prefs().setInt("TotalCoins", c.balance);
        MainMenu& m = openMenu();
        m.Select_Level(0);
        for (int i = 0; i < c.vehicle && i < 4; ++i) m.NextVehicle();
        const int prices[] = {0, m.Vehicle2_Price, m.Vehicle3_Price, m.Vehicle4_Price, m.Vehicle5_Price};
        const int vehicleBefore = prefs().getInt("Vehicle");
        const std::string priceBefore = m.PriceText->text;
        std::size_t before = clicks();
        m.Buy_Vehicle(c.vehicle);
        EXPECT_EQ(clicks() - before, 1u) << c.what << ": a buy always clicks, once";
        if (c.buys) {
            const int cost = prices[c.vehicle];
            EXPECT_EQ(prefs().getInt("TotalCoins"), c.balance - cost) << c.what;
            EXPECT_EQ(prefs().getInt("R" + std::to_string(c.vehicle + 1) + "_Buy"), 1) << c.what;
            EXPECT_EQ(prefs().getInt("Vehicle"), c.vehicle) << c.what;
            EXPECT_TRUE(interactable(m.PlayButton)) << c.what;
            for (auto& t : m.TotalCoin) EXPECT_EQ(t->text, std::to_string(c.balance - cost)) << c.what;
            EXPECT_EQ(m.PriceText->text, priceBefore) << c.what << ": the price stays until the next browse step";
        } else {
            EXPECT_EQ(prefs().getInt("TotalCoins"), c.balance) << c.what;
            for (const char* k : {"R2_Buy", "R3_Buy", "R4_Buy", "R5_Buy"}) EXPECT_EQ(prefs().getInt(k), 0) << c.what;
            EXPECT_EQ(prefs().getInt("Vehicle"), vehicleBefore) << c.what;
        }
    }
}

TEST_F(MainMenuTest, TheGarageFromTheSettingsShowsTheStoredVehicleAsBrowsingLeftIt) {
    prefs().setInt("First1", 1);
    prefs().setInt("R4_Buy", 0);
    MainMenu& m = openMenu();
    m.Select_Level(0);
    for (int i = 0; i < 3; ++i) m.NextVehicle();  // vehicle 3, not owned
    m.Close_GaragePannel();
    EXPECT_FALSE(activeSelf(m.Garage_Pannel));
    EXPECT_TRUE(activeSelf(m.Setting_Pannel));
    for (auto v : {m.Vehicle1, m.Vehicle2, m.Vehicle3, m.Vehicle4, m.Vehicle5}) EXPECT_FALSE(activeSelf(v));
    std::size_t before = clicks();
    m.Open_GaragePannel();
    EXPECT_EQ(clicks() - before, 1u);
    EXPECT_TRUE(activeSelf(m.Garage_Pannel));
    EXPECT_FALSE(activeSelf(m.Setting_Pannel));
    const sc::Handle<sc::Object> models[] = {m.Vehicle1, m.Vehicle2, m.Vehicle3, m.Vehicle4, m.Vehicle5};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(activeSelf(models[k]), k == 3) << "model " << k;
    EXPECT_EQ(m.SpeedText->text, kStats[3].speed);
    EXPECT_EQ(m.PowerSlider->value(), std::stof(kStats[3].power));
    EXPECT_EQ(m.PriceText->text, std::to_string(m.Vehicle4_Price));
    EXPECT_EQ(prefs().getInt("Vehicle"), 3);
    EXPECT_EQ(field(m, "R_Num"), 3);
    EXPECT_TRUE(activeSelf(m.Buy4));
    EXPECT_FALSE(interactable(m.PlayButton));
    m.BackVehicle();  // browsing goes on from the vehicle shown, one model at a time
    for (int k = 0; k < 5; ++k) EXPECT_EQ(activeSelf(models[k]), k == 2) << "model " << k;
}

// ---------------------------------------------------------------- a damaged save

TEST_F(MainMenuTest, AFaceTheSceneDoesNotHaveFallsBackToTheFirst) {
    for (int stored : {4, 99, -1}) {
        prefs().setInt("First1", 1);
        prefs().setInt("FaceMask", stored);
        sc::Log::clear();
        MainMenu& m = openMenu();
        EXPECT_EQ(prefs().getInt("FaceMask"), 0) << stored;
        EXPECT_TRUE(m.FaceMask_Button[0]->child(0)->activeSelf()) << stored;
        for (std::size_t i = 1; i < m.FaceMask_Button.size(); ++i)
            EXPECT_FALSE(m.FaceMask_Button[i]->child(0)->activeSelf()) << stored;
        for (auto& im : m.Face_Mask_Images) EXPECT_EQ(im->sprite, m.Face_Mask_Sprite[0]) << stored;
        bool warned = false;
        for (auto& l : sc::Log::since(0))
            warned = warned || (l.level == sc::LogLevel::Warning && l.text.find("no face " + std::to_string(stored)) != std::string::npos);
        EXPECT_TRUE(warned) << stored;
    }
}

TEST_F(MainMenuTest, ChangeFaceMarksOnlyTheChosenFace) {
    MainMenu& m = openMenu();
    m.Change_Face(3);
    m.Change_Face(2);
    for (std::size_t i = 0; i < m.FaceMask_Button.size(); ++i)
        EXPECT_EQ(m.FaceMask_Button[i]->child(0)->activeSelf(), i == 2) << i;
    for (auto& im : m.Face_Mask_Images) EXPECT_EQ(im->sprite, m.Face_Mask_Sprite[2]);
    EXPECT_EQ(prefs().getInt("FaceMask"), 2);
}

}  // namespace
