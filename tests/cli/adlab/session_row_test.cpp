// A session row as one JSON line: every figure comes back as it went out, the
// line holds the documented names, and a line that is not a row is refused.
#include "cli/adlab/session_row.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using namespace cli::adlab;
using Json = nlohmann::ordered_json;

// A row whose every figure differs from every other, so a swapped or dropped one shows.
SessionRow fullRow() {
    SessionRow r;
    r.session = 41;
    r.seconds = 300.5;
    r.arena = {9, 5, 3};
    for (int i = 0; i < kArenaLevels; ++i) r.levels[static_cast<std::size_t>(i)] = {100L + i, 200L + i, 300L + i};
    r.cargo = {4, 2, 1};
    r.pauses = 6;
    r.carsBought = 2;
    r.rewardedAsked = 7;
    r.rewardsPaid = 8;
    r.requests = {{"interstitial/high", 11}, {"banner/low", 12}};
    r.fills = {{"interstitial/high", 13}};
    r.impressions = {{"rewarded/medium", 14}, {"video/other", 15}};
    r.interstitials = 10;
    r.revenue = 0.01234;
    r.bannerValue = 0.0005;
    r.adSeconds = 42.25;
    r.loadingAdSeconds = 3.5;
    return r;
}

TEST(SessionRow, EveryFigureComesBackAsItWentOut) {
    const SessionRow r = fullRow();
    std::string why;
    const auto back = fromJsonLine(toJsonLine(r), why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->session, 41);
    EXPECT_DOUBLE_EQ(back->seconds, 300.5);
    EXPECT_EQ(back->arena.started, 9);
    EXPECT_EQ(back->arena.won, 5);
    EXPECT_EQ(back->arena.failed, 3);
    for (int i = 0; i < kArenaLevels; ++i) {
        const LevelCounts& l = back->levels[static_cast<std::size_t>(i)];
        EXPECT_EQ(l.started, 100 + i);
        EXPECT_EQ(l.won, 200 + i);
        EXPECT_EQ(l.failed, 300 + i);
    }
    EXPECT_EQ(back->cargo.started, 4);
    EXPECT_EQ(back->cargo.won, 2);
    EXPECT_EQ(back->cargo.failed, 1);
    EXPECT_EQ(back->pauses, 6);
    EXPECT_EQ(back->carsBought, 2);
    EXPECT_EQ(back->rewardedAsked, 7);
    EXPECT_EQ(back->rewardsPaid, 8);
    EXPECT_EQ(back->requests, r.requests);
    EXPECT_EQ(back->fills, r.fills);
    EXPECT_EQ(back->impressions, r.impressions);
    EXPECT_EQ(back->interstitials, 10);
    EXPECT_DOUBLE_EQ(back->revenue, 0.01234);
    EXPECT_DOUBLE_EQ(back->bannerValue, 0.0005);
    EXPECT_DOUBLE_EQ(back->adSeconds, 42.25);
    EXPECT_DOUBLE_EQ(back->loadingAdSeconds, 3.5);
    EXPECT_EQ(toJsonLine(*back), toJsonLine(r));
}

// Any engine that reads JSON lines reads the rows by these names (docs/adlab.md).
TEST(SessionRow, TheLineHoldsTheDocumentedNames) {
    const std::string line = toJsonLine(fullRow());
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const Json j = Json::parse(line);
    EXPECT_EQ(j["arena"], Json::array({9, 5, 3}));
    EXPECT_EQ(j["levels"].size(), static_cast<std::size_t>(kArenaLevels));
    EXPECT_EQ(j["levels"][14], Json::array({114, 214, 314}));
    EXPECT_EQ(j["cargo"], Json::array({4, 2, 1}));
    EXPECT_EQ(j["cars_bought"], 2);
    EXPECT_EQ(j["rewarded_asked"], 7);
    EXPECT_EQ(j["rewards_paid"], 8);
    EXPECT_EQ(j["requests"]["banner/low"], 12);
    EXPECT_EQ(j["banner_value"], 0.0005);
    EXPECT_EQ(j["ad_seconds"], 42.25);
    EXPECT_EQ(j["loading_ad_seconds"], 3.5);
    EXPECT_DOUBLE_EQ(j["interstitials_per_minute"].get<double>(), 10 * 60 / 300.5);
}

TEST(SessionRow, NoSecondsGiveNoInterstitialsPerMinute) {
    SessionRow r;
    r.interstitials = 3;
    EXPECT_EQ(r.interstitialsPerMinute(), 0);
    EXPECT_EQ(Json::parse(toJsonLine(r))["interstitials_per_minute"], 0);
}

// The rows file of a study with two arms names each row's arm: a member the row does not read.
TEST(SessionRow, MembersItDoesNotReadAreLeftAlone) {
    std::string line = toJsonLine(fullRow());
    line.insert(1, "\"arm\":\"policy\",");
    std::string why;
    const auto r = fromJsonLine(line, why);
    ASSERT_TRUE(r) << why;
    EXPECT_EQ(r->session, 41);
}

TEST(SessionRow, ALineThatIsNotARowIsRefused) {
    struct Case {
        const char* what;
        std::function<void(Json&)> spoil;
    };
    const Case cases[] = {
        {"a negative session", [](Json& j) { j["session"] = -1; }},
        {"a fractional session", [](Json& j) { j["session"] = 1.5; }},
        {"negative seconds", [](Json& j) { j["seconds"] = -0.5; }},
        {"no revenue", [](Json& j) { j.erase("revenue"); }},
        {"revenue as text", [](Json& j) { j["revenue"] = "0.1"; }},
        {"no loading-ad seconds", [](Json& j) { j.erase("loading_ad_seconds"); }},
        {"arena with two counts", [](Json& j) { j["arena"] = Json::array({1, 1}); }},
        {"arena with a negative count", [](Json& j) { j["arena"][2] = -1; }},
        {"cargo as an object", [](Json& j) { j["cargo"] = Json::object(); }},
        {"a level too few", [](Json& j) { j["levels"].erase(j["levels"].size() - 1); }},
        {"a level too many", [](Json& j) { j["levels"].push_back(Json::array({0, 0, 0})); }},
        {"a level with a fractional count", [](Json& j) { j["levels"][3][0] = 0.5; }},
        {"requests as a list", [](Json& j) { j["requests"] = Json::array({1}); }},
        {"a negative fill", [](Json& j) { j["fills"]["interstitial/high"] = -3; }},
        {"an impression count as text", [](Json& j) { j["impressions"]["video/other"] = "15"; }},
        {"no pauses", [](Json& j) { j.erase("pauses"); }},
        {"negative rewards paid", [](Json& j) { j["rewards_paid"] = -1; }},
        {"negative interstitials", [](Json& j) { j["interstitials"] = -2; }},
    };
    for (const Case& c : cases) {
        Json j = Json::parse(toJsonLine(fullRow()));
        c.spoil(j);
        std::string why;
        EXPECT_FALSE(fromJsonLine(j.dump(), why)) << c.what;
        EXPECT_EQ(why.rfind("not a session row: ", 0), 0u) << c.what << ": " << why;
    }
    for (const std::string& text : {std::string(), std::string("{"), std::string("[]"), std::string("null"),
                                   toJsonLine(fullRow()).substr(0, 50)}) {
        std::string why;
        EXPECT_FALSE(fromJsonLine(text, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(SessionRow, ARefusedLineIsQuotedShort) {
    const std::string line = "{" + std::string(500, 'x');
    std::string why;
    ASSERT_FALSE(fromJsonLine(line, why));
    EXPECT_EQ(why, "not a session row: " + line.substr(0, 120));
}

}  // namespace
