// The game session: it reads its ad policy (the content's, or the file it is
// given), makes its saved keys and SDK stand-ins the current ones while it
// lives, starts and ends with the process-wide statics at their launch values,
// and its frame loop commits a saved key that another process's lock held back,
// with no further write needed.
#include "game/game.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "game/ads/ad_policy.h"
#include "game/ads/ad_timeline.h"
#include "game/ads/admob_ads_manager.h"
#include "game/ads/constantss.h"
#include "game/arena/arena_game_play.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

// Sessions on a content folder of the test's own (only what a case writes in it).
class GameSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        content = sc::makeTempDataDir();
        data = sc::makeTempDataDir();
    }
    void TearDown() override {
        session.reset();
        std::error_code ec;
        fs::remove_all(content, ec);
        fs::remove_all(data, ec);
    }
    game::GameSession& start(const fs::path& contentDir, const fs::path& policy = {}) {
        session.reset();
        sc::Log::clear();
        session = std::make_unique<game::GameSession>(game::SessionConfig{contentDir, data, policy});
        return *session;
    }
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    static bool warned(const std::string& part) {
        for (const auto& l : sc::Log::since(0))
            if (l.level == sc::LogLevel::Warning && l.text.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path content, data;
    std::unique_ptr<game::GameSession> session;
};

TEST_F(GameSessionTest, EachSessionReadsTheContentsAdPolicyOrTheFileItIsGiven) {
    const fs::path own = content / AdPolicy::kFileName;
    const fs::path named = data / "named_policy.json";
    write(named, R"({"enabled": true, "minInterstitialInterval": 7})");
    struct Case {
        const char* name;
        const char* contentPolicy;  // null: the content has none
        std::optional<fs::path> given;
        bool enabled;
        double interval;
        bool warning;
    };
    const Case cases[] = {
        {"the content's", R"({"enabled": true, "minInterstitialInterval": 5})", {}, true, 5, false},
        {"none: off, nothing carried over", nullptr, {}, false, 60, false},
        {"the given file over the content's", R"({"enabled": true, "minInterstitialInterval": 5})", named, true, 7, false},
        {"a given file that is missing: off, said", R"({"enabled": true, "minInterstitialInterval": 5})",
         data / "missing.json", false, 60, true},
        {"a damaged one: off, said", R"({"enabled": tru)", {}, false, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(own, ec);
        if (c.contentPolicy) write(own, c.contentPolicy);
        start(content, c.given.value_or(fs::path()));
        EXPECT_EQ(AdPolicy::active().enabled, c.enabled);
        EXPECT_EQ(AdPolicy::active().minInterstitialInterval, c.interval);
        EXPECT_EQ(warned("Ad policy"), c.warning);
    }
}

TEST_F(GameSessionTest, ItsSavedKeysAndStandInsAreTheCurrentOnesWhileItLives) {
    game::GameSession& s = start(content);
    EXPECT_EQ(sc::PreferenceStore::currentIfSet(), &s.prefs());
    EXPECT_EQ(sc::AnalyticsSdk::current(), &s.analytics());
    EXPECT_EQ(sc::MobileAdsSdk::current(), &s.ads());
    EXPECT_EQ(sc::ConsentSdk::current(), &s.consent());
    EXPECT_EQ(sc::VideoAdsSdk::current(), &s.video());
    EXPECT_EQ(&sc::engine(), &s.engine());
    EXPECT_EQ(s.engine().physics(), &s.physics());
    s.prefs().setInt("TotalCoins", 40);
    session.reset();
    EXPECT_EQ(sc::PreferenceStore::currentIfSet(), nullptr);
    EXPECT_EQ(sc::AnalyticsSdk::current(), nullptr);
    EXPECT_EQ(sc::MobileAdsSdk::current(), nullptr);
    EXPECT_EQ(sc::ConsentSdk::current(), nullptr);
    EXPECT_EQ(sc::VideoAdsSdk::current(), nullptr);
    // The next session on the same data folder finds what the last one saved.
    EXPECT_EQ(start(content).prefs().getInt("TotalCoins"), 40);
}

TEST_F(GameSessionTest, TheStaticsAreAtTheirLaunchValuesWhenASessionStartsAndWhenItEnds) {
    auto dirty = [] {
        ArenaGamePlay::StopCo = true;
        AdmobAdsManager::Interstitial_High = false;
        Constantss::adsRemoteConfigStatus = "0";
        Constantss::isAdPlaying = true;
        AdTimeline::note("GG >> Admob:iad:Loaded_H_Ecpm");
        ASSERT_FALSE(AdTimeline::newestFirst().empty());
    };
    auto atLaunch = [](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(ArenaGamePlay::StopCo);
        EXPECT_TRUE(AdmobAdsManager::Interstitial_High);
        EXPECT_EQ(Constantss::adsRemoteConfigStatus, Constantss::kDefaultAdsRemoteConfigStatus);
        EXPECT_FALSE(Constantss::isAdPlaying);
        EXPECT_TRUE(AdTimeline::newestFirst().empty());
    };
    start(content);
    dirty();
    session.reset();
    atLaunch("after the session");
    dirty();
    start(content);
    atLaunch("at the next session's start");
}

TEST_F(GameSessionTest, ALaunchNeedsContentWithABuildList) {
    EXPECT_FALSE(start(content).launch()) << "an empty content folder";
    game::GameSession& s = start(SANDCREST_CONTENT_DIR);
    ASSERT_TRUE(s.launch());
    EXPECT_EQ(s.engine().activeSceneIndex(), 0);
}

// ---------------------------------------------------------------- saved keys held back by a lock

using testing_support::GameFixture;

class SavedKeysRetry : public GameFixture {};

TEST_F(SavedKeysRetry, TheFrameLoopCommitsWhatTheLockHeldBack) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir / sc::kPreferenceFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs().setFloat("Sound", 0.5f);
    EXPECT_EQ(prefs().unsavedCount(), 1u);
    runFrames(3);
    EXPECT_EQ(prefs().unsavedCount(), 1u) << "still locked";
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    std::this_thread::sleep_for(std::chrono::duration<double>(sc::PreferenceStore::kRetrySeconds * 1.5));
    runFrames(1);
    EXPECT_EQ(prefs().unsavedCount(), 0u);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'Sound'", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_double(stmt, 0), 0.5);
    sqlite3_finalize(stmt);
    sqlite3_close(other);
}

// A headless run is over long before the wall-clock retry interval comes round,
// so the frame loop also retries every few frames: a key the lock held back
// lands within kRetryFrames frames of the lock going, with no time passing.
TEST_F(SavedKeysRetry, AHeadlessRunRetriesByFramesToo) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir / sc::kPreferenceFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs().setInt("TotalCoins", 240);
    ASSERT_EQ(prefs().unsavedCount(), 1u);
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    const auto start = std::chrono::steady_clock::now();
    runFrames(sc::PreferenceStore::kRetryFrames);
    ASSERT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::duration<double>(sc::PreferenceStore::kRetrySeconds))
        << "the frames took as long as the wall-clock interval; the test proves nothing";
    EXPECT_EQ(prefs().unsavedCount(), 0u);
}

}  // namespace
