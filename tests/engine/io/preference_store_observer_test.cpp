// The store's write observer (the crash test's journal) sees each write once,
// before it is in the database, in the same text all() gives.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/data_dir.h"
#include "engine/io/preference_store.h"

namespace {

namespace fs = std::filesystem;
using sc::PreferenceStore;

// The value of `key` as another connection reads the file now.
std::optional<std::string> committedValue(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    // Opened read-only, so looking up a value cannot create the file or change it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The cast gives numbers as text, in the form the observer's entries are compared with.
        sqlite3_prepare_v2(db, "SELECT CAST(value AS TEXT) FROM prefs WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    // Also needed when opening failed, since SQLite usually hands out a handle then too.
    sqlite3_close(db);
    return out;
}

TEST(PreferenceStoreObserver, SeesEachWriteBeforeItIsCommitted) {
    const fs::path dir = sc::makeTempDataDir();
    const fs::path file = dir / sc::kPreferenceFileName;
    // Pairs an observed write with what the file held at that moment. The lookup has to happen
    // inside the callback; afterwards the old value is gone.
    struct Seen {
        PreferenceStore::Entry entry;
        std::optional<std::string> committed;
    };
    std::vector<Seen> seen;
    {
        PreferenceStore store(file);
        // Written before the observer is set, so it is not recorded but supplies the "100"
        // expected below.
        store.setInt("TotalCoins", 100);
        PreferenceStore::setWriteObserver([&](const PreferenceStore::Entry& e) {
            seen.push_back({e, committedValue(file, e.key)});
        });
        store.setInt("TotalCoins", 250);
        store.setFloat("Sound", 0.35f);
        store.setString("PlayerName", "Ann");
        // The observer is set on the class, not on one store, and it refers to locals of this
        // test, so it is removed before they go.
        PreferenceStore::setWriteObserver({});
        store.setInt("Level", 3);
        EXPECT_EQ(committedValue(file, "TotalCoins"), "250");

        ASSERT_EQ(seen.size(), 3u) << "one call a write, none once removed";
        EXPECT_EQ(seen[0].committed, "100") << "the observer runs before the write reaches the file";
        // Sound had no row yet when its write was observed.
        EXPECT_EQ(seen[1].committed, std::nullopt);
        // Each observed key was written once under observation, so the final list still holds the
        // observed values.
        const auto all = store.all();
        for (const Seen& s : seen) {
            auto it = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.key == s.entry.key; });
            ASSERT_NE(it, all.end());
            EXPECT_EQ(s.entry.kind, it->kind) << s.entry.key;
            EXPECT_EQ(s.entry.text, it->text) << s.entry.key;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
