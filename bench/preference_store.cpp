// Saved keys: the cost of a write through PreferenceStore against a bare SQLite
// upsert with the same file settings, and the cost of a read from the cache.
// Run with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true and
// compare the medians: a store write should stay within 1.3x of the bare upsert,
// a read under 50 ns.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/data_dir.h"
#include "engine/io/preference_store.h"

namespace {

namespace fs = std::filesystem;

// The keys the game keeps, so reads look up a table of realistic size.
const char* const kGameKeys[] = {"First1",   "Sound",        "DriveSide", "Control",  "PlayerName",
                                 "FaceMask", "TotalCoins",   "Level",     "MissionCheck",
                                 "Vehicle",  "R2_Buy",       "R3_Buy",    "R4_Buy",   "R5_Buy",
                                 "S1",       "level_number", "CarNo",     "canShowAppOpen"};

// A fresh data folder for one benchmark, removed afterwards.
struct TempFolder {
    fs::path dir = sc::makeTempDataDir();
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / sc::kPreferenceFileName; }
};

void fillGameKeys(sc::PreferenceStore& store) {
    for (const char* key : kGameKeys) store.setInt(key, 1);
    store.setFloat("Sound", 0.8f);
    store.setString("PlayerName", "Test");
}

void BM_StoreSetInt(benchmark::State& state) {
    TempFolder folder;
    sc::PreferenceStore store(folder.file());
    fillGameKeys(store);
    int coins = 0;
    for (auto _ : state) store.setInt("TotalCoins", ++coins);
    if (store.getInt("TotalCoins") != coins) state.SkipWithError("write not seen");
}
BENCHMARK(BM_StoreSetInt);

// The same upsert written directly against SQLite: same table, same pragmas,
// one prepared statement.
void BM_RawUpsertInt(benchmark::State& state) {
    TempFolder folder;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(folder.file().c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open the database");
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
                 "kind TEXT NOT NULL, value) WITHOUT ROWID;"
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db,
                       "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    auto write = [&](const char* key, int value) {
        sqlite3_bind_text(upsert, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 3, value);
        const int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        return rc == SQLITE_DONE;
    };
    for (const char* key : kGameKeys) write(key, 1);
    int coins = 0;
    for (auto _ : state) {
        if (!write("TotalCoins", ++coins)) {
            state.SkipWithError("upsert failed");
            break;
        }
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_RawUpsertInt);

void BM_StoreGetInt(benchmark::State& state) {
    TempFolder folder;
    sc::PreferenceStore store(folder.file());
    fillGameKeys(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("TotalCoins"));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreGetFloat(benchmark::State& state) {
    TempFolder folder;
    sc::PreferenceStore store(folder.file());
    fillGameKeys(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.getFloat("Sound"));
}
BENCHMARK(BM_StoreGetFloat);

void BM_StoreGetString(benchmark::State& state) {
    TempFolder folder;
    sc::PreferenceStore store(folder.file());
    fillGameKeys(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.getString("PlayerName"));
}
BENCHMARK(BM_StoreGetString);

void BM_StoreGetAbsent(benchmark::State& state) {
    TempFolder folder;
    sc::PreferenceStore store(folder.file());
    fillGameKeys(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("NeverWritten"));
}
BENCHMARK(BM_StoreGetAbsent);

}  // namespace
