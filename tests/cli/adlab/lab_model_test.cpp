// The ad lab's figure files: a file gives only the figures it changes, every
// figure is read under its own name, and a file with a figure out of its range,
// misspelt or of the wrong kind is refused whole with a message naming it.
#include "cli/adlab/lab_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace cli::adlab;
using sc::SimAdFormat;

class LabModel : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sandcrest-lab-model-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& text) {
        const fs::path p = dir / ("f" + std::to_string(files++) + ".json");
        std::ofstream(p) << text;
        return p.string();
    }
    const TierMarket& cell(const Market& m, SimAdFormat f, int tier) {
        return m.tiers[static_cast<std::size_t>(f)][static_cast<std::size_t>(tier)];
    }
    fs::path dir;
    int files = 0;
};

TEST_F(LabModel, APlayerFileChangesOnlyTheFiguresItGives) {
    std::string why;
    const auto m = loadPlayerModel(file(R"({"_about": "a comment", "first_level_win": 0.5})"), why);
    ASSERT_TRUE(m) << why;
    const PlayerModel defaults;
    EXPECT_EQ(m->firstLevelWin, 0.5);
    EXPECT_EQ(m->sessionMedianMinutes, defaults.sessionMedianMinutes);
    EXPECT_EQ(m->perLevelDrop, defaults.perLevelDrop);
    EXPECT_EQ(m->thinkSeconds.lo, defaults.thinkSeconds.lo);
    EXPECT_EQ(m->thinkSeconds.hi, defaults.thinkSeconds.hi);
    EXPECT_EQ(m->fps, defaults.fps);
    EXPECT_EQ(m->testAds, defaults.testAds);
    const auto none = loadPlayerModel("", why);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->firstLevelWin, defaults.firstLevelWin);
}

// Each figure lands in its own field, at the edges of its range too.
TEST_F(LabModel, EveryPlayerFigureIsReadUnderItsName) {
    struct Case {
        const char* json;
        std::function<bool(const PlayerModel&)> holds;
    };
    const Case cases[] = {
        {R"({"session_median_minutes": 600})", [](auto& m) { return m.sessionMedianMinutes == 600; }},
        {R"({"session_sigma": 0})", [](auto& m) { return m.sessionSigma == 0; }},
        {R"({"session_minutes": [2, 3]})", [](auto& m) { return m.sessionMinutes.lo == 2 && m.sessionMinutes.hi == 3; }},
        {R"({"session_minutes": [4, 4]})", [](auto& m) { return m.sessionMinutes.lo == 4 && m.sessionMinutes.hi == 4; }},
        {R"({"new_install_share": 1})", [](auto& m) { return m.newInstallShare == 1; }},
        {R"({"per_level_drop": 0.25})", [](auto& m) { return m.perLevelDrop == 0.25; }},
        {R"({"skill_floor": 0})", [](auto& m) { return m.skillFloor == 0; }},
        {R"({"fail_in_water": 0.125})", [](auto& m) { return m.failInWater == 0.125; }},
        {R"({"pause_chance": 0.75})", [](auto& m) { return m.pauseChance == 0.75; }},
        {R"({"pause_seconds": [0, 600]})", [](auto& m) { return m.pauseSeconds.lo == 0 && m.pauseSeconds.hi == 600; }},
        {R"({"think_seconds": [0.05, 60]})", [](auto& m) { return m.thinkSeconds.lo == 0.05 && m.thinkSeconds.hi == 60; }},
        {R"({"next_after_win": 0.375})", [](auto& m) { return m.nextAfterWin == 0.375; }},
        {R"({"retry_after_fail": 0.625})", [](auto& m) { return m.retryAfterFail == 0.625; }},
        {R"({"cargo_chance": 1})", [](auto& m) { return m.cargoChance == 1; }},
        {R"({"rewarded_when_short": 0})", [](auto& m) { return m.rewardedWhenShort == 0; }},
        {R"({"watch_to_end": 0})", [](auto& m) { return m.watchToEnd == 0; }},
        {R"({"rewarded_seconds": [1, 2]})", [](auto& m) { return m.rewardedSeconds.lo == 1 && m.rewardedSeconds.hi == 2; }},
        {R"({"interstitial_seconds": [3, 5]})",
         [](auto& m) { return m.interstitialSeconds.lo == 3 && m.interstitialSeconds.hi == 5; }},
        {R"({"app_open_seconds": [6, 7]})", [](auto& m) { return m.appOpenSeconds.lo == 6 && m.appOpenSeconds.hi == 7; }},
        {R"({"fps": 5})", [](auto& m) { return m.fps == 5; }},
        {R"({"fps": 120})", [](auto& m) { return m.fps == 120; }},
        {R"({"test_ads": true})", [](auto& m) { return m.testAds; }},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto m = loadPlayerModel(file(c.json), why);
        ASSERT_TRUE(m) << c.json << ": " << why;
        EXPECT_TRUE(c.holds(*m)) << c.json;
    }
}

TEST_F(LabModel, ABadPlayerFileIsRefusedNamingTheFigure) {
    const struct {
        const char* json;
        const char* message;  // after "PATH: "
    } cases[] = {
        {R"({"first_level_win": 1.5})", "first_level_win: expected a number from 0 to 1"},
        {R"({"first_level_win": -0.1})", "first_level_win: expected a number from 0 to 1"},
        {R"({"first_level_win": "0.5"})", "first_level_win: expected a number from 0 to 1"},
        {R"({"session_median_minutes": 0.05})", "session_median_minutes: expected a number from 0.1 to 600"},
        {R"({"session_sigma": 1e300})", "session_sigma: expected a number from 0 to 3"},
        {R"({"session_minutes": [5, 2]})", "session_minutes: expected [low, high] with 0.1 <= low <= high <= 600"},
        {R"({"session_minutes": [1]})", "session_minutes: expected [low, high] with 0.1 <= low <= high <= 600"},
        {R"({"session_minutes": [1, 2, 3]})", "session_minutes: expected [low, high] with 0.1 <= low <= high <= 600"},
        {R"({"session_minutes": [0.05, 2]})", "session_minutes: expected [low, high] with 0.1 <= low <= high <= 600"},
        {R"({"think_seconds": [1, 61]})", "think_seconds: expected [low, high] with 0.05 <= low <= high <= 60"},
        {R"({"pause_seconds": 3})", "pause_seconds: expected [low, high] with 0 <= low <= high <= 600"},
        {R"({"pause_seconds": ["1", 2]})", "pause_seconds: expected [low, high] with 0 <= low <= high <= 600"},
        {R"({"fps": 30.5})", "fps: expected a whole number"},
        {R"({"fps": 4})", "fps: expected a number from 5 to 120"},
        {R"({"fps": 121})", "fps: expected a number from 5 to 120"},
        {R"({"test_ads": 1})", "test_ads: expected true or false"},
        {R"({"frist_level_win": 0.5})", "frist_level_win: not a known figure"},
        {R"({"watch_to_end": 0.5, "Watch_to_end": 0.5})", "Watch_to_end: not a known figure"},
    };
    for (const auto& c : cases) {
        const std::string path = file(c.json);
        std::string why;
        EXPECT_FALSE(loadPlayerModel(path, why)) << c.json;
        EXPECT_EQ(why, path + ": " + c.message) << c.json;
    }
}

TEST_F(LabModel, AFileThatIsNoObjectIsRefused) {
    for (const char* text : {"", "{", "[1, 2]", "3", "{\"fps\": 30} {}"}) {
        const std::string path = file(text);
        std::string why;
        EXPECT_FALSE(loadPlayerModel(path, why)) << text;
        EXPECT_EQ(why, path + ": not a JSON object") << text;
        why.clear();
        EXPECT_FALSE(loadMarket(path, why)) << text;
        EXPECT_EQ(why, path + ": not a JSON object") << text;
    }
    std::string why;
    const std::string missing = (dir / "missing.json").string();
    EXPECT_FALSE(loadMarket(missing, why));
    EXPECT_EQ(why.rfind(missing + ": ", 0), 0u) << why;
}

TEST_F(LabModel, AMarketFileChangesOnlyTheCellsItGives) {
    std::string why;
    const auto m = loadMarket(file(R"({"_about": "x", "rewarded": {"_note": 1, "medium": {"ecpm": 3}},
                                       "medium-banner": {"low": {"fill": 0, "latency": 2}}})"),
                              why);
    ASSERT_TRUE(m) << why;
    const Market defaults;
    EXPECT_EQ(cell(*m, SimAdFormat::Rewarded, 1).ecpm, 3);
    EXPECT_EQ(cell(*m, SimAdFormat::Rewarded, 1).fill, cell(defaults, SimAdFormat::Rewarded, 1).fill);
    EXPECT_EQ(cell(*m, SimAdFormat::MediumBanner, 2).fill, 0);
    EXPECT_EQ(cell(*m, SimAdFormat::MediumBanner, 2).latency, 2);
    EXPECT_EQ(cell(*m, SimAdFormat::MediumBanner, 2).ecpm, cell(defaults, SimAdFormat::MediumBanner, 2).ecpm);
    for (int f = 0; f < sc::kSimAdFormatCount; ++f)
        for (int t = 0; t < kTierCount; ++t) {
            const auto format = static_cast<SimAdFormat>(f);
            if ((format == SimAdFormat::Rewarded && t == 1) || (format == SimAdFormat::MediumBanner && t == 2)) continue;
            EXPECT_EQ(cell(*m, format, t).fill, cell(defaults, format, t).fill) << f << "/" << t;
            EXPECT_EQ(cell(*m, format, t).ecpm, cell(defaults, format, t).ecpm) << f << "/" << t;
        }
}

// The example market: a higher tier pays more and fills less, as a waterfall's tiers do.
TEST_F(LabModel, TheExampleMarketsTiersFallInValue) {
    const Market m;
    for (int f = 0; f < sc::kSimAdFormatCount; ++f)
        for (int t = 1; t < kTierCount; ++t) {
            const auto format = static_cast<SimAdFormat>(f);
            EXPECT_GT(cell(m, format, t - 1).ecpm, cell(m, format, t).ecpm) << f << "/" << t;
            EXPECT_LT(cell(m, format, t - 1).fill, cell(m, format, t).fill) << f << "/" << t;
        }
}

TEST_F(LabModel, ABadMarketFileIsRefusedNamingTheCell) {
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"video": {"high": {"fill": 1}}})", "video: expected an ad format"},
        {R"({"interstitial": 3})", "interstitial: expected an ad format"},
        {R"({"interstitial": {"top": {"fill": 1}}})", "interstitial/top: expected a tier (high, medium, low) holding figures"},
        {R"({"interstitial": {"High": {"fill": 1}}})", "interstitial/High: expected a tier"},
        {R"({"app-open": {"low": 0.5}})", "app-open/low: expected a tier"},
        {R"({"banner": {"low": {"fill": 1.01}}})", "banner/low/fill: expected a number from 0 to 1"},
        {R"({"banner": {"low": {"ecpm": 10001}}})", "banner/low/ecpm: expected a number from 0 to 10000"},
        {R"({"banner": {"low": {"latency": -1}}})", "banner/low/latency: expected a number from 0 to 600"},
        {R"({"rewarded": {"medium": {"fil": 1}}})", "rewarded/medium/fil: not a known figure"},
        {R"({"rewarded": {"high": {"fill": 1}, "medium": {"ecpm": "2"}}})", "rewarded/medium/ecpm: expected a number"},
    };
    for (const auto& c : cases) {
        const std::string path = file(c.json);
        std::string why;
        EXPECT_FALSE(loadMarket(path, why)) << c.json;
        EXPECT_EQ(why.rfind(path + ": " + c.message, 0), 0u) << c.json << "\n" << why;
    }
}

TEST(LabModelTiers, TierNamesAreExact) {
    EXPECT_EQ(tierIndex("high"), 0);
    EXPECT_EQ(tierIndex("medium"), 1);
    EXPECT_EQ(tierIndex("low"), 2);
    for (const char* bad : {"", "High", "LOW", "other", "highest", "med"}) EXPECT_EQ(tierIndex(bad), -1) << bad;
}

}  // namespace
