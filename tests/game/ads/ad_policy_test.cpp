#include "game/ads/ad_policy.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/random.h"
#include "engine/io/data_dir.h"

namespace {

TEST(AdPolicy, RetryWaitsDoubleUpToTheCapWithinTheJitter) {
    AdPolicy p;
    struct Case {
        int failures;
        double draw, want;
    };
    // The cap applies before the jitter, which moves the wait by up to a fifth: 6 failures and
    // draw 1 give 64 * 1.2 = 76.8, and 3 failures with draw -0.5 give 8 * 0.9 = 7.2. A negative
    // count acts as 0, and a draw of 5 as 1.
    const Case cases[] = {
        {0, 0, 1},      {1, 0, 2},      {5, 0, 32},     {6, 0, 64},  {7, 0, 64},  {40, 0, 64},
        {0, -1, 0.8},   {0, 1, 1.2},    {6, 1, 76.8},   {3, -0.5, 7.2}, {-3, 0, 1}, {2, 5, 4.8},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(p.retryDelay(c.failures, c.draw), c.want) << c.failures << " " << c.draw;
    sc::Random::clearForced();
    sc::Random::seed(7);
    double first = AdPolicy::jitterDraw();
    for (int i = 0; i < 200; ++i) {
        double d = AdPolicy::jitterDraw();
        ASSERT_GE(d, -1.0);
        ASSERT_LE(d, 1.0);
    }
    sc::Random::seed(7);
    EXPECT_EQ(AdPolicy::jitterDraw(), first) << "the engine's seed decides the jitter";
}

TEST(AdPolicy, AFileSwitchesItOnOrIsRefusedWhole) {
    std::string why;
    auto p = AdPolicy::parse(R"({"enabled": true, "retryCapSeconds": 16, "minInterstitialInterval": 0})", why);
    ASSERT_TRUE(p) << why;
    EXPECT_TRUE(p->enabled);
    EXPECT_EQ(p->retryCapSeconds, 16);
    EXPECT_EQ(p->minInterstitialInterval, 0);
    EXPECT_EQ(p->appOpenQuietSeconds, AdPolicy{}.appOpenQuietSeconds) << "an absent key keeps its default";
    EXPECT_DOUBLE_EQ(p->retryDelay(9, 0), 16);

    const char* bad[] = {"", "[]", "not json", R"({"enabled": 1})", R"({"retryJitter": 2})",
                         R"({"retryCapSeconds": 0.5})", R"({"appOpenQuietSeconds": -1})", R"({"enable": true})",
                         R"({"minInterstitialInterval": "60"})"};
    for (const char* text : bad) {
        why.clear();
        EXPECT_FALSE(AdPolicy::parse(text, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(AdPolicy, ARefusalNamesTheKeyAndWhatItWants) {
    const std::pair<const char*, const char*> cases[] = {
        {"[1]", "not a JSON object"},
        {R"({"enabled": true,})", "not a JSON object"},
        {R"({"enabled": 1})", "enabled must be true or false"},
        {R"({"retry": "true"})", "retry must be true or false"},
        {R"({"initWhenOnline": null})", "initWhenOnline must be true or false"},
        {R"({"retryJitter": 1.5})", "retryJitter must be a number from 0 to 1"},
        {R"({"appOpenQuietSeconds": true})", "appOpenQuietSeconds must be a number from 0 to 86400"},
        {R"({"minInterstitialInterval": 86401})", "minInterstitialInterval must be a number from 0 to 86400"},
        {R"({"retryCapSeconds": 0})", "retryCapSeconds must be at least 1"},
        // Unknown keys are named in name order, whatever their order in the file.
        {R"({"zeta": 1, "enabled": true, "Alpha": 2})", "unknown key \"Alpha\""},
    };
    for (auto [text, want] : cases) {
        std::string why;
        EXPECT_FALSE(AdPolicy::parse(text, why)) << text;
        EXPECT_EQ(why, want) << text;
    }
    // Whole numbers are numbers, and a key's bounds are inclusive.
    std::string why;
    auto p = AdPolicy::parse(R"({"retryJitter": 1, "retryCapSeconds": 86400, "appOpenQuietSeconds": 0})", why);
    ASSERT_TRUE(p) << why;
    EXPECT_EQ(p->retryJitter, 1.0);
    EXPECT_EQ(p->retryCapSeconds, 86400.0);
    EXPECT_EQ(p->appOpenQuietSeconds, 0.0);
}

TEST(AdPolicy, AMissingOrBadFileLeavesItOff) {
    auto dir = sc::makeTempDataDir();
    EXPECT_FALSE(AdPolicy::load(dir / AdPolicy::kFileName).enabled);
    std::ofstream(dir / AdPolicy::kFileName) << R"({"enabled": true, "retry": "yes"})";
    EXPECT_FALSE(AdPolicy::load(dir / AdPolicy::kFileName).enabled);
    std::ofstream(dir / AdPolicy::kFileName, std::ios::trunc) << R"({"enabled": true})";
    EXPECT_TRUE(AdPolicy::load(dir / AdPolicy::kFileName).enabled);
    std::ofstream(dir / AdPolicy::kFileName, std::ios::trunc) << std::string(70 * 1024, ' ') << R"({"enabled": true})";
    EXPECT_FALSE(AdPolicy::load(dir / AdPolicy::kFileName).enabled) << "an oversized file is refused";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
