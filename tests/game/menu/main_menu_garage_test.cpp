// The menu's garage: browsing the five vehicles, buying one, and the vehicle it
// opens on.
#include "game/menu/main_menu.h"

#include <gtest/gtest.h>

#include "game/menu/main_menu_fixture.h"

namespace {

using menu_test::MainMenuTest;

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

}  // namespace
