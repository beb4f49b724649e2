// The saved keys store as the whole game meets it on a data folder, through the
// real `sandcrest` binary: a store another program holds at the launch.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "cli/command_run.h"
#include "engine/io/preference_store.h"

namespace {

namespace fs = std::filesystem;
using clitest::CommandRun;

using DataFolder = clitest::CommandTest;

// Another program holds the store from before the launch to 2.5 s after it,
// longer than the start-up wait and than the whole headless run: the coins the
// run writes are kept and saved once the lock goes, not dropped by a store that
// fell back to reading only.
TEST_F(DataFolder, CoinsWrittenUnderALockHeldAtLaunchAreSavedOnceItGoes) {
    const fs::path file = data / sc::kPreferenceFileName;
    {
        sc::PreferenceStore store(file);
        store.setInt("TotalCoins", 500);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread releaser([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        sqlite3_close(other);
    });
    const CommandRun r = sandcrest("sim --quiet --data-dir " + data.string() + " " +
                                   script("s.scn", "pref set TotalCoins int 580\nwait 0.1\nexpect pref TotalCoins == 580\n"));
    releaser.join();
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "") << "nothing was lost";
    EXPECT_EQ(sc::PreferenceStore(file).getInt("TotalCoins"), 580);
}

}  // namespace
