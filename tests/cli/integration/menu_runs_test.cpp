// Runs the real `sandcrest sim` on the menu, twice on one data folder: what a
// purchase leaves there for the next run, and the analytics file that grows
// across runs.
#include <gtest/gtest.h>

#include "support/sandcrest_binary.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using SimRun = testing_support::BinaryRun;
SimRun sandcrest(const std::string& args) { return testing_support::runSandcrest(args); }

class MenuSim : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("sandcrest-menu-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string script(const std::string& name, const std::string& text) {
        auto p = dir / name;
        std::ofstream(p) << text;
        return "\"" + p.string() + "\"";
    }
    std::string dataDir() const { return "--data-dir \"" + (dir / "data").string() + "\""; }
    std::filesystem::path dir;
};

// A fresh install opens on the profile panel, over the menu.
constexpr const char* kFirstLaunch =
    "until scene \"Main\" 30\n"
    "frames 1\n"
    "press #ProfileClose\n";
constexpr const char* kToTheGarage =
    "until scene \"Main\" 30\n"
    "frames 1\n"
    "press #MainPlay\n"
    "press MainMenu.Levels[0]\n";

TEST_F(MenuSim, AVehicleBoughtStaysOwnedInTheNextRunOnTheSameDataFolder) {
    const std::string buy = script("buy.scn", std::string("pref set TotalCoins int 6500\n") + kFirstLaunch + kToTheGarage +
                                                  "press #GarageNextVehicle\n"
                                                  "press #GarageNextVehicle\n"
                                                  "press #GarageNextVehicle\n"
                                                  "expect visible MainMenu.Buy4 true\n"
                                                  "press MainMenu.Buy4\n"
                                                  "expect pref R4_Buy == 1\n"
                                                  "expect pref TotalCoins == 500\n");
    SimRun first = sandcrest("sim --quiet " + dataDir() + " " + buy);
    ASSERT_EQ(first.code, 0) << first.out;

    const std::string checks =
                                 "expect visible MainMenu.Profile_Pannel false\n"
                                 "expect text MainMenu.TotalCoin[0] \"500\"\n"
                                 "press #GarageNextVehicle\n"
                                 "press #GarageNextVehicle\n"
                                 "expect interactable MainMenu.PlayButton false\n"
                                 "press #GarageNextVehicle\n"
                                 "expect visible MainMenu.Vehicle4 true\n"
                                 "expect visible MainMenu.Buy4 false\n"
                                 "expect text MainMenu.PriceText \"0\"\n"
                                 "expect interactable MainMenu.PlayButton true\n"
                                 "expect pref Vehicle == 3\n";
    const std::string check = script("check.scn", kToTheGarage + checks);
    SimRun second = sandcrest("sim --quiet " + dataDir() + " " + check);
    EXPECT_EQ(second.code, 0) << second.out;
    EXPECT_NE(second.out.find("9 passed, 0 failed"), std::string::npos) << second.out;

    // A fresh data folder does not own it: the same checks fail.
    SimRun fresh = sandcrest("sim --quiet " + script("fresh.scn", kFirstLaunch + (kToTheGarage + checks)));
    EXPECT_EQ(fresh.code, 1) << fresh.out;
    EXPECT_NE(fresh.out.find("expected visible MainMenu.Buy4 false got true"), std::string::npos) << fresh.out;
}

TEST_F(MenuSim, TheAnalyticsFileGrowsByOneLinePerEventAcrossRuns) {
    const std::string s = script("start.scn", "until scene \"Main\" 30\nframes 1\nexpect event \"GameStart\"\n");
    ASSERT_EQ(sandcrest("sim --quiet " + dataDir() + " " + s).code, 0);
    ASSERT_EQ(sandcrest("sim --quiet " + dataDir() + " " + s).code, 0);
    std::ifstream in(dir / "data" / "analytics.jsonl");
    int lines = 0, gameStarts = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"name\":\"ad_impression\"") != std::string::npos) continue;  // the launch's app-open ad
        ++lines;
        if (line.find("\"name\":\"GameStart\"") != std::string::npos) ++gameStarts;
    }
    EXPECT_EQ(lines, 4) << "app_open and GameStart, twice";
    EXPECT_EQ(gameStarts, 2);
}

}  // namespace
