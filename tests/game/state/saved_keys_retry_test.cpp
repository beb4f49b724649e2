// A saved key that could not be committed while another process held the
// store's lock goes in from the frame loop once the lock is free, with no
// further write needed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "support/game_fixture.h"

namespace {

class SavedKeysRetry : public testing_support::GameFixture {};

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
