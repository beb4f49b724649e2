// One session of the ad lab: each row's revenue is what its session logged, the
// market and the model steer the player, a session lasts the length it drew,
// and a new install starts the campaign at its first level.
#include "cli/adlab/lab_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/adlab/adlab_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace cli::adlab;
using adlab_testing::Adlab;
using adlab_testing::readRows;
using adlab_testing::slurp;

// Each row's revenue is the sum of the "ad_impression" values its session wrote
// to analytics.jsonl, and its interstitials are that file's interstitial impressions.
TEST_F(Adlab, ARowsRevenueIsWhatItsSessionLogged) {
    std::string why;
    const auto model = loadPlayerModel("", why);
    const auto market = loadMarket("", why);
    ASSERT_TRUE(model && market);
    for (long session : {0L, 1L, 2L}) {
        const fs::path data = dir / ("data" + std::to_string(session));
        fs::create_directories(data);
        SessionSetup setup{&*model, &*market, SANDCREST_CONTENT_DIR, "", 11, data.string()};
        const SessionRow row = playSession(setup, session);
        double logged = 0;
        long interstitials = 0, paid = 0;
        std::istringstream in(slurp(data / "analytics.jsonl"));
        for (std::string line; std::getline(in, line);) {
            const auto e = nlohmann::json::parse(line);
            if (e["name"] != "ad_impression") continue;
            ++paid;
            logged += e["parameters"]["value"].get<double>();
            interstitials += e["parameters"]["ad_format"] == "interstitial";
        }
        EXPECT_GT(paid, 0) << "session " << session;
        EXPECT_NEAR(row.revenue, logged, 1e-9) << "session " << session;
        EXPECT_EQ(row.interstitials, interstitials) << "session " << session;
        long fullScreen = 0;
        for (const auto& [k, n] : row.impressions)
            if (k.find("banner") == std::string::npos) fullScreen += n;
        EXPECT_EQ(fullScreen, paid) << "session " << session;
    }
}


// The market feeds the stand-in: nothing filled earns nothing; everything filled
// never falls to a lower tier. The model steers the player: no skill, no wins.
TEST_F(Adlab, TheMarketAndTheModelSteerTheSessions) {
    auto everyFormat = [](const char* fill) {
        std::string j = "{";
        for (const char* f : {"interstitial", "rewarded", "rewarded-interstitial", "app-open", "banner",
                              "adaptive-banner", "medium-banner"})
            j += std::string(j.size() > 1 ? "," : "") + "\"" + f + "\": {\"high\": {\"fill\": " + fill +
                 "}, \"medium\": {\"fill\": " + fill + "}, \"low\": {\"fill\": " + fill + "}}";
        return j + "}";
    };
    const std::string none = file("none.json", everyFormat("0")), all = file("all.json", everyFormat("1"));
    const std::string clumsy = file("clumsy.json", R"({"first_level_win": 0, "skill_floor": 0})");
    const std::string patient = file("patient.json", R"({"rewarded_when_short": 1, "watch_to_end": 1})");
    const std::string impatient = file("impatient.json", R"({"rewarded_when_short": 1, "watch_to_end": 0})");
    const std::string d = (dir / "d.jsonl").string(), e = (dir / "e.jsonl").string();
    ASSERT_EQ(adlab("--sessions 4 --jobs 4 --player " + patient + " --rows " + d).code, 0);
    ASSERT_EQ(adlab("--sessions 4 --jobs 4 --player " + impatient + " --rows " + e).code, 0);
    auto rewarded = [](const SessionRow& r) {
        long n = 0;
        for (const auto& [k, count] : r.impressions) n += k.rfind("rewarded/", 0) == 0 ? count : 0;
        return n;
    };
    long paid = 0, shown = 0;
    for (const SessionRow& r : readRows(d)) {
        EXPECT_LE(r.rewardsPaid, rewarded(r));
        paid += r.rewardsPaid;
    }
    for (const SessionRow& r : readRows(e)) {
        EXPECT_EQ(r.rewardsPaid, 0) << "a video closed early pays nothing";
        shown += rewarded(r);
    }
    EXPECT_GT(paid, 0);
    EXPECT_GT(shown, 0);
    const std::string a = (dir / "a.jsonl").string(), b = (dir / "b.jsonl").string(), c = (dir / "c.jsonl").string();
    ASSERT_EQ(adlab("--sessions 3 --jobs 3 --market " + none + " --rows " + a).code, 0);
    ASSERT_EQ(adlab("--sessions 3 --jobs 3 --market " + all + " --rows " + b).code, 0);
    ASSERT_EQ(adlab("--sessions 3 --jobs 3 --player " + clumsy + " --rows " + c).code, 0);
    for (const SessionRow& r : readRows(a)) {
        EXPECT_EQ(r.revenue, 0);
        EXPECT_TRUE(r.impressions.empty());
        EXPECT_GT(r.requests.count("interstitial/low"), 0u) << "an unfilled waterfall reaches its last tier";
    }
    for (const SessionRow& r : readRows(b)) {
        EXPECT_GT(r.revenue, 0);
        for (const auto& [k, n] : r.requests) EXPECT_NE(k.find("/high"), std::string::npos) << k;
    }
    long failed = 0;
    for (const SessionRow& r : readRows(c)) {
        EXPECT_EQ(r.arena.won, 0);
        failed += r.arena.failed;
    }
    EXPECT_GT(failed, 0);
}

// A short session: one and a half minutes of game time, whatever the median.
PlayerModel shortSessions() {
    PlayerModel m;
    m.sessionMinutes = {1.5, 1.5};
    return m;
}

TEST_F(Adlab, ASessionLastsTheLengthItDrew) {
    const PlayerModel model = shortSessions();
    const Market market;
    SessionSetup setup{&model, &market, SANDCREST_CONTENT_DIR, "", 3, ""};
    for (long session : {0L, 1L}) {
        const SessionRow row = playSession(setup, session);
        EXPECT_EQ(row.session, session);
        EXPECT_GE(row.seconds, 90) << "session " << session;
        EXPECT_LT(row.seconds, 90 + 2.0 / model.fps) << "session " << session;
        EXPECT_GT(row.arena.started, 0) << "session " << session;
    }
}

// A new install has won nothing: every attempt of a player who never wins is at
// level 1. A returning player starts further on, with the progress drawn for it.
TEST_F(Adlab, ANewInstallStartsAtTheFirstLevel) {
    PlayerModel fresh = shortSessions();
    fresh.newInstallShare = 1;
    fresh.firstLevelWin = 0;
    fresh.skillFloor = 0;
    PlayerModel returning = fresh;
    returning.newInstallShare = 0;
    const Market market;
    long later = 0;
    for (long session : {0L, 1L, 2L}) {
        const SessionRow a = playSession({&fresh, &market, SANDCREST_CONTENT_DIR, "", 8, ""}, session);
        EXPECT_GT(a.arena.started, 0) << "session " << session;
        EXPECT_EQ(a.levels[0].started, a.arena.started) << "session " << session;
        EXPECT_EQ(a.arena.won, 0) << "session " << session;
        const SessionRow b = playSession({&returning, &market, SANDCREST_CONTENT_DIR, "", 8, ""}, session);
        later += b.arena.started - b.levels[0].started;
    }
    EXPECT_GT(later, 0) << "returning players play past level 1";
}

// Every attempt ends behind the "Loading Ad..." overlay for two seconds before
// its result panel. A player who always loses and retries reloads the arena
// scene it is in: the overlay of each reloaded scene is counted too, not only
// the first attempt's.
TEST_F(Adlab, TheLoadingOverlayOfARetriedLevelIsCounted) {
    PlayerModel model = shortSessions();
    model.newInstallShare = 1;
    model.firstLevelWin = 0;
    model.skillFloor = 0;
    model.failInWater = 1;
    model.retryAfterFail = 1;
    model.pauseChance = 0;
    model.cargoChance = 0;
    const Market market;
    const SessionRow row = playSession({&model, &market, SANDCREST_CONTENT_DIR, "", 5, ""}, 0);
    const long ended = row.arena.won + row.arena.failed;
    ASSERT_GE(row.arena.failed, 3) << "the level is retried a few times";
    EXPECT_GE(row.loadingAdSeconds, ended * (2.0 - 2.0 / model.fps)) << ended << " attempts ended";
}

// Each visit of the main menu is decided anew: a player short of the next car's
// price who always asks for the rewarded video asks at every visit, not only
// at the first.
TEST_F(Adlab, EachVisitOfTheMenuIsDecidedAnew) {
    PlayerModel model = shortSessions();
    model.sessionMinutes = {3, 3};
    model.newInstallShare = 1;  // no coins: the next car costs more
    model.firstLevelWin = 0;
    model.skillFloor = 0;
    model.failInWater = 1;
    model.retryAfterFail = 0;  // home after every loss
    model.pauseChance = 0;
    model.cargoChance = 0;
    model.rewardedWhenShort = 1;
    model.watchToEnd = 0;
    const Market market;
    const SessionRow row = playSession({&model, &market, SANDCREST_CONTENT_DIR, "", 5, ""}, 0);
    ASSERT_GE(row.arena.started, 3) << "the menu is visited again after each loss";
    EXPECT_GE(row.rewardedAsked, row.arena.started - 1) << row.arena.started << " attempts";
}

}  // namespace
