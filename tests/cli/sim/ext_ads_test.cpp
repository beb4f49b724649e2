// The runner's banner and request-order checks and its banner command, on the real
// `sandcrest` binary: each check holds or fails on what the ads stand-in shows,
// and says what it saw.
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

class SimAdsChecks : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sandcrest-ads-checks-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    SimRun sim(const std::string& text) {
        auto path = dir / "s.scn";
        std::ofstream(path) << text;
        return testing_support::runSandcrest("sim --quiet \"" + path.string() + "\"");
    }
    std::filesystem::path dir;
};

const std::string kMedium = "\"ca-app-pub-0000000000000000/1000000041\"";

TEST_F(SimAdsChecks, EachCheckHoldsOrFailsWithWhatItSaw) {
    SimRun r = sim("override AdmobAdsManager.enableTestAds false\n"
                "load \"Lab\"\n"
                "until AdmobAdsManager.isMediumBannerLoaded == true 5\n"
                "expect banner medium-banner " + kMedium + " visible\n"                   // 4: fails
                "expect banner medium-banner " + kMedium + " hidden bottom-left loaded\n" // 5
                "expect banner medium-banner \"nope\" hidden\n"                            // 6: fails
                "expect banners medium-banner visible == 1\n"                              // 7: fails
                "expect banners medium-banner == 1\n"                                      // 8
                "banner click medium-banner\n"                                             // 9: fails
                "mark\n"
                "expect request-sequence interstitial\n"                                   // 11: fails
                "call AdmobAdsManager.ShowBottomLeftLargeBanner\n"
                "expect banner medium-banner " + kMedium + " visible bottom-right\n"      // 13: fails
                "until banner medium-banner " + kMedium + " visible 1\n"                  // 14
                "call AdmobAdsManager.LoadInterstitial\n"
                "expect request-sequence interstitial\n");                                 // 16: nothing asked (ready)
    EXPECT_EQ(r.code, 1) << r.out;
    for (const char* fragment : {"s.scn:4: expected banner medium-banner", "got hidden bottom-left loaded",
                                 "s.scn:6: expected banner medium-banner \"nope\" hidden got no view",
                                 "s.scn:7: expected banners medium-banner visible == 1 got 0",
                                 "s.scn:9: expected banner click on a visible medium-banner got no such banner on screen",
                                 "s.scn:11: expected request-sequence interstitial got no requests",
                                 "s.scn:13: expected banner medium-banner", "got visible bottom-left loaded",
                                 "s.scn:16: expected request-sequence interstitial got no requests",
                                 "4 passed, 7 failed"})
        EXPECT_NE(r.out.find(fragment), std::string::npos) << fragment << "\n" << r.out;
}

TEST_F(SimAdsChecks, MalformedBannerLinesStopTheScript) {
    struct {
        const char* line;
        const char* fragment;
    } cases[] = {
        {"expect banner medium-banner \"x\" sideways\n", "a banner state (visible, hidden, loaded, empty or a position), not sideways"},
        {"expect banner big-banner \"x\" visible\n", "an ad format ("},
        {"banner tap medium-banner\n", "banner click|close, not tap"},
        {"expect banners medium-banner about 3\n", "banners FORMAT [visible] OP N"},
    };
    for (const auto& c : cases) {
        SimRun r = sim(std::string("load \"Lab\"\n") + c.line);
        EXPECT_EQ(r.code, 2) << c.line << r.out;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << c.line << r.out;
    }
}

}  // namespace
