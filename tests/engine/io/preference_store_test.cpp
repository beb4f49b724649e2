#include "engine/io/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"

namespace {

namespace fs = std::filesystem;
using sc::PreferenceStore;
using Kind = PreferenceStore::Kind;
using Clock = std::chrono::steady_clock;

// Gives the exact bytes, zero bytes and line ends included, so damaged files can be compared with
// their copies. An unopenable file gives an empty string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so nothing of a longer earlier file is left behind the new bytes.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on the database file behind the store's back.
void rawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // On failure this returns from the helper, not from the test that called it; the test is still
    // marked as failed.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases SQLite's buffer. The result is checked last, because a
    // failing ASSERT_EQ returns early and would leave the connection open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::string rawJournalMode(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return mode;
}

// Copies out the lines of one level written since `mark`, oldest first, so tests can address them
// by index.
std::vector<sc::LogLine> linesAt(sc::LogLevel level, std::size_t mark) {
    std::vector<sc::LogLine> out;
    for (auto& line : sc::Log::since(mark)) {
        if (line.level == level) out.push_back(line);
    }
    return out;
}

// Names without their folder, in sorted order; used to show that opening a file has left nothing
// new beside it.
std::set<std::string> folderListing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// A second connection to the same file, as another process would hold it.
class OtherConnection {
public:
    // No busy timeout is set here, so a statement that meets a lock reports it at once instead of
    // waiting.
    explicit OtherConnection(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~OtherConnection() { sqlite3_close(db_); }
    // The object owns the handle, and a copy would lead to a second close.
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // Takes the write lock immediately and keeps it across calls, which lets a test write through
    // the store while this transaction is open.
    void lock() { ASSERT_EQ(exec("BEGIN EXCLUSIVE"), SQLITE_OK) << sqlite3_errmsg(db_); }
    // The transaction changed nothing, so there is nothing to commit.
    void unlock() { ASSERT_EQ(exec("ROLLBACK"), SQLITE_OK) << sqlite3_errmsg(db_); }
    // The value column of a key as this connection reads it; "absent" when there is no row.
    std::string value(const std::string& key) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        // Binds up to the first zero byte, which suffices for the plain keys looked up here.
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string out = "absent";
        // Has to be copied here: the text is released together with the statement. Integers are
        // converted, so a stored 6 gives "6".
        if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Common ground for the tests here: a new folder, the store's path in it and a starting point in
// the log.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = sc::makeTempDataDir();
        file_ = dir_ / sc::kPreferenceFileName;
        // Lines already logged by earlier tests lie before this index and are not counted.
        mark_ = sc::Log::size();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Returned by pointer so that a test can choose when the store closes, by a scope's end or by
    // reset().
    std::unique_ptr<PreferenceStore> open() { return std::make_unique<PreferenceStore>(file_); }
    std::vector<sc::LogLine> errors() const { return linesAt(sc::LogLevel::Error, mark_); }
    std::vector<sc::LogLine> warnings() const { return linesAt(sc::LogLevel::Warning, mark_); }

    fs::path dir_;
    fs::path file_;
    // Index into the process-wide log; errors() and warnings() look from here on. Tests move it to
    // forget the messages of a finished phase.
    std::size_t mark_ = 0;
};

TEST_F(PreferenceStoreTest, AbsentKeysReadAsDefaultsOrTheGivenFallback) {
    auto store = open();
    EXPECT_EQ(store->getInt("TotalCoins"), 0);
    EXPECT_EQ(store->getFloat("Sound"), 0.0f);
    EXPECT_EQ(store->getString("PlayerName"), "");
    EXPECT_EQ(store->getInt("TotalCoins", 17), 17);
    EXPECT_EQ(store->getFloat("Sound", 0.25f), 0.25f);
    EXPECT_EQ(store->getString("PlayerName", "Test"), "Test");
    // Six reads have gone before, with and without fallback, and none of them may have created a
    // key.
    EXPECT_FALSE(store->has("TotalCoins"));
    EXPECT_TRUE(store->all().empty());
    EXPECT_EQ(store->integrityCheck(), "ok");
    EXPECT_TRUE(errors().empty());
}

// After each write, only the kind just written is readable; the others read as
// their fallback, in this run and after a restart.
TEST_F(PreferenceStoreTest, AKeyHoldsOneKindAndOtherKindsReadAsAbsent) {
    // One write of the sequence. `kind` picks which of i, f and s is used; the others are fillers.
    struct Step {
        Kind kind;
        int i;
        float f;
        const char* s;
    };
    // Each step writes a different kind from the one before, so a leftover of the old kind would
    // show. The string "12" looks like a number and must still not be readable as an int.
    const Step steps[] = {{Kind::Int, 42, 0, ""},     {Kind::Float, 0, 0.75f, ""},
                          {Kind::String, 0, 0, "x"},  {Kind::Int, -3, 0, ""},
                          {Kind::String, 0, 0, "12"}, {Kind::Float, 0, -2.0f, ""}};
    auto expectOnly = [](PreferenceStore& store, const Step& step) {
        EXPECT_TRUE(store.has("k"));
        // The fallbacks 99, 9.5 and "fb" occur in none of the steps. After the Int step with 42,
        // the reads therefore give 42, 9.5 and "fb".
        EXPECT_EQ(store.getInt("k", 99), step.kind == Kind::Int ? step.i : 99);
        EXPECT_EQ(store.getFloat("k", 9.5f), step.kind == Kind::Float ? step.f : 9.5f);
        EXPECT_EQ(store.getString("k", "fb"), step.kind == Kind::String ? step.s : "fb");
        auto entries = store.all();
        // One entry, not one for each kind: a write of another kind replaces the old value.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, step.kind);
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.kind));
        {
            // This store closes at the end of the block, so the second check below reads from the
            // file and not from memory.
            auto store = open();
            switch (step.kind) {
                case Kind::Int: store->setInt("k", step.i); break;
                case Kind::Float: store->setFloat("k", step.f); break;
                case Kind::String: store->setString("k", step.s); break;
            }
            expectOnly(*store, step);
        }
        auto reopened = open();
        expectOnly(*reopened, step);
    }
}

TEST_F(PreferenceStoreTest, ValuesSurviveReopenExactly) {
    // Both ends of the int range are included, where a narrower or unsigned conversion on the way
    // would show.
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // Values that a rounded decimal form or a careless conversion would lose: a third, negative
    // zero, the smallest denormal, the largest float and an infinity.
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            16777216.0f};
    // The empty string must come back as present, not as missing. The last string needs its length
    // of 10, or it would end at the zero byte.
    const std::string strings[] = {"", "Test", std::string(PreferenceStore::kMaxStringBytes, 'z'),
                                   std::string("nul\0inside", 10)};
    {
        auto store = open();
        for (std::size_t n = 0; n < std::size(ints); ++n)
            store->setInt("i" + std::to_string(n), ints[n]);
        for (std::size_t n = 0; n < std::size(floats); ++n)
            store->setFloat("f" + std::to_string(n), floats[n]);
        for (std::size_t n = 0; n < std::size(strings); ++n)
            store->setString("s" + std::to_string(n), strings[n]);
        // Kept out of the array because NaN compares unequal to everything, itself included; it is
        // checked with isnan instead.
        store->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->setInt("rewritten", 1);
        store->setInt("rewritten", 2);
    }
    auto store = open();
    // The fallback 7 is not among the values, so a lost 0 cannot pass as a missing key's default.
    for (std::size_t n = 0; n < std::size(ints); ++n)
        EXPECT_EQ(store->getInt("i" + std::to_string(n), 7), ints[n]) << n;
    for (std::size_t n = 0; n < std::size(floats); ++n) {
        // Compares bit patterns, because == would accept 0.0 for -0.0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat("f" + std::to_string(n), 7.0f)),
                  std::bit_cast<std::uint32_t>(floats[n]))
            << n;
    }
    for (std::size_t n = 0; n < std::size(strings); ++n)
        EXPECT_EQ(store->getString("s" + std::to_string(n), "fb"), strings[n]) << n;
    EXPECT_TRUE(std::isnan(store->getFloat("nan", 7.0f)));
    EXPECT_EQ(store->getInt("rewritten"), 2);
    EXPECT_EQ(rawJournalMode(file_), "wal");
    // The string of exactly kMaxStringBytes was therefore taken without complaint.
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(errors().empty());
}

// Keys and values go in as bound parameters: nothing in them is read as SQL,
// and byte-for-byte different keys stay different keys.
TEST_F(PreferenceStoreTest, UnusualKeysAndValuesRoundTrip) {
    // The keys hold quotes, SQL text, a parameter mark, bytes that are not UTF-8 and a zero byte.
    // "Level" and "level" would merge if case were ignored, and "a\0b" and "a\0c" would merge if
    // keys ended at the zero byte.
    const std::vector<std::string> keys = {
        "",
        " ",
        "it's",
        "\"quoted\"",
        "'); DROP TABLE prefs; --",
        "?1",
        "Level",
        "level",
        "Stufe\xC3\xBC",          // ü
        "\xE9\x8D\xB5\xF0\x9F\x94\x91",  // CJK + emoji
        std::string("a\0b", 3),
        std::string("a\0c", 3),
        std::string(4000, 'k'),
        "\xFF\xFE not utf-8",
    };
    {
        auto store = open();
        // The value repeats the key's bytes, so they are tested in both columns, and the index
        // shows which key a value was written for. The 4000-byte key gives a value of 4003 bytes,
        // "#12" included.
        for (std::size_t n = 0; n < keys.size(); ++n) store->setString(keys[n], keys[n] + "#" + std::to_string(n));
    }
    auto store = open();
    // Equal counts mean that no two keys fell together.
    EXPECT_EQ(store->all().size(), keys.size());
    for (std::size_t n = 0; n < keys.size(); ++n) {
        EXPECT_EQ(store->getString(keys[n], "absent"), keys[n] + "#" + std::to_string(n)) << n;
    }
    EXPECT_EQ(store->integrityCheck(), "ok");
}

TEST_F(PreferenceStoreTest, AllListsEntriesSortedByKeyWithPrintedValues) {
    auto store = open();
    // Written out of order on purpose, so the sorted result cannot come from the order of writing.
    store->setString("b", "two words");
    store->setInt("a", -7);
    store->setFloat("c", 0.3f);
    store->setFloat("d", 1.0f);
    store->setFloat("e", 1e10f);
    store->setFloat("f", 1845680668672.0f);
    store->setFloat("B", 123456789.0f);  // nearest float is 123456792
    auto entries = store->all();
    ASSERT_EQ(entries.size(), 7u);
    // Order is by byte value, which puts "B" before "a". Floats appear in a short form that still
    // identifies them: 0.3 rather than the longer decimal expansion of the nearest float.
    const std::pair<const char*, const char*> expected[] = {
        {"B", "123456792"}, {"a", "-7"}, {"b", "two words"},
        {"c", "0.3"},       {"d", "1"},  {"e", "1e+10"}, {"f", "1.8456807e+12"}};
    for (std::size_t n = 0; n < entries.size(); ++n) {
        EXPECT_EQ(entries[n].key, expected[n].first);
        EXPECT_EQ(entries[n].text, expected[n].second) << entries[n].key;
    }
    // The list is sorted by now, so indexes 1, 2 and 3 are the keys a, b and c.
    EXPECT_EQ(entries[1].kind, Kind::Int);
    EXPECT_EQ(entries[2].kind, Kind::String);
    EXPECT_EQ(entries[3].kind, Kind::Float);
}

// The printed float reads back as the same float, in at most 9 significant digits.
TEST_F(PreferenceStoreTest, PrintedFloatsReadBackExactly) {
    auto store = open();
    // Seeds a simple generator over raw bit patterns, starting just above 1.0. Unsigned arithmetic
    // wraps at 32 bits, so each run tests the same 2000 patterns, spread over very small and very
    // large floats.
    std::uint32_t bits = 0x3f800001u;
    for (int n = 0; n < 2000; ++n) {
        bits = bits * 1664525u + 1013904223u;
        const float v = std::bit_cast<float>(bits);
        // Some patterns are infinities or NaN, which the digit count does not apply to.
        if (!std::isfinite(v)) continue;
        store->setFloat("v", v);
        // The same key is rewritten in each pass, so the list has a single entry.
        const std::string text = store->all().at(0).text;
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
        std::string digits;
        // Takes the part before the exponent. Without an 'e', find gives npos and substr returns
        // the whole text.
        for (char c : text.substr(0, text.find('e'))) {
            if (c >= '0' && c <= '9') digits += c;
        }
        // Leading zeros are not significant: "0.00123" gives 000123 and then 123. If the digits
        // are all zeros, this clears the string, and the next line leaves it empty.
        digits.erase(0, digits.find_first_not_of('0'));
        // Trailing zeros are dropped as well, so "1200" counts as two digits. Nine digits are
        // enough to identify a 32-bit float.
        digits.erase(digits.find_last_not_of('0') + 1);
        EXPECT_LE(digits.size(), 9u) << text;
    }
}

TEST_F(PreferenceStoreTest, BadStoredRowsAreSkippedWithAWarning) {
    {
        auto store = open();
        store->setInt("good", 1);
        store->setString("fine", "yes");
        // Saved as a proper int first; its kind is spoiled from outside once the store has closed.
        store->setInt("weird", 5);
    }
    // One row for each way of being unreadable: an unknown kind, text under an int, a number too
    // wide for an int (1099511627776 is 2 to the 40th) and a blob under a string.
    rawExec(file_,
            "UPDATE prefs SET kind = 'bool' WHERE key = 'weird';"
            "INSERT INTO prefs(key, kind, value) VALUES('mismatch', 'int', 'abc');"
            "INSERT INTO prefs(key, kind, value) VALUES('wide', 'int', 1099511627776);"
            "INSERT INTO prefs(key, kind, value) VALUES('blobby', 'string', x'00ff');");
    {
        auto store = open();
        EXPECT_EQ(store->getInt("good"), 1);
        EXPECT_EQ(store->getString("fine"), "yes");
        for (const char* bad : {"weird", "mismatch", "wide", "blobby"}) {
            EXPECT_FALSE(store->has(bad)) << bad;
            bool warned = false;
            // Looks for the key in the warnings, since a maintainer reading the log needs to know
            // which row was skipped.
            for (auto& line : warnings()) warned |= line.text.find(bad) != std::string::npos;
            EXPECT_TRUE(warned) << bad;
        }
        // One warning for each bad row, and none for the two good ones.
        EXPECT_EQ(warnings().size(), 4u);
        // A bad row is not treated as a damaged file, which would have been reported as an error.
        EXPECT_TRUE(errors().empty());
        store->setInt("weird", 3);  // a write replaces the bad row
    }
    mark_ = sc::Log::size();
    auto store = open();
    EXPECT_EQ(store->getInt("weird"), 3);
    // Skipped rows stay in the file and are reported at each opening. Of the four, just "weird"
    // has been replaced by a proper value.
    EXPECT_EQ(warnings().size(), 3u);
}

// A file that is not a readable store is moved aside, byte for byte, and a
// fresh store takes its place and keeps what is written to it.
TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    // One kind of damage. `damage` is a plain function pointer, so the lambdas below cannot
    // capture anything and get the path as an argument.
    struct Case {
        const char* name;
        void (*damage)(const fs::path& file);
    };
    const Case cases[] = {
        {"not a database",
         [](const fs::path& file) { writeBytes(file, std::string(3000, 'x') + "\nhello\n"); }},
        {"damaged table page",
         [](const fs::path& file) {
             {
                 // The inner block closes the store before the bytes are read. Closing the last
                 // connection moves the write-ahead log into the main file, so the rows are really
                 // there to be damaged.
                 PreferenceStore store(file);
                 for (int n = 0; n < 300; ++n) store.setInt("key" + std::to_string(n), n);
             }
             std::string bytes = readBytes(file);
             // Ensures that the loop below stays inside the string.
             ASSERT_GT(bytes.size(), 8192u);
             // With SQLite's usual page size of 4096, this overwrites the second page from its
             // ninth byte on, offsets 4104 to 8191. The first page stays whole, so the file still
             // looks like a database and the damage shows when the table is read.
             for (std::size_t n = 4096 + 8; n < 8192; ++n) bytes[n] = static_cast<char>(n * 7);
             writeBytes(file, bytes);
         }},
        {"truncated database",
         [](const fs::path& file) {
             {
                 PreferenceStore store(file);
                 for (int n = 0; n < 300; ++n) store.setString("key" + std::to_string(n), "v");
             }
             std::string bytes = readBytes(file);
             // The start of the file, with its valid header, stays, while pages it refers to are
             // gone.
             writeBytes(file, bytes.substr(0, bytes.size() / 2));
         }},
        {"someone else's table",
         [](const fs::path& file) {
             // A sound database whose prefs table has other columns, so SQLite itself has nothing
             // to complain about and the store has to notice.
             rawExec(file, "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES(1, 2);");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The side files go too, or a log left by the previous case could be applied to the next
        // file. Missing files are no problem, as the error code is ignored.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix, ec);
        // Copies from earlier cases are deleted so that exactly one is expected below.
        for (const fs::path& copy : PreferenceStore::damagedCopies(file_)) fs::remove(copy, ec);
        c.damage(file_);
        // Read before the store opens, because opening moves the file away.
        const std::string damaged = readBytes(file_);
        mark_ = sc::Log::size();
        {
            auto store = open();
            ASSERT_EQ(errors().size(), 1u);
            EXPECT_NE(errors()[0].text.find(file_.string()), std::string::npos) << errors()[0].text;
            const auto copies = PreferenceStore::damagedCopies(file_);
            ASSERT_EQ(copies.size(), 1u);
            // The message names both the original path and the copy, so a player's data can be
            // found from the log.
            EXPECT_NE(errors()[0].text.find(copies[0].string()), std::string::npos) << errors()[0].text;
            EXPECT_EQ(readBytes(copies[0]), damaged);
            EXPECT_TRUE(store->all().empty());
            EXPECT_EQ(store->integrityCheck(), "ok");
            store->setInt("TotalCoins", 200);
        }
        // Opens the replacement file. The error count is still 1 afterwards, so the fresh store
        // was accepted as it is.
        auto store = open();
        EXPECT_EQ(store->getInt("TotalCoins"), 200);
        EXPECT_EQ(errors().size(), 1u);
    }
}

TEST_F(PreferenceStoreTest, UnopenableFileLeavesTheStoreWorkingInMemory) {
    fs::create_directory(file_);  // a folder where the file should be
    {
        auto store = open();
        ASSERT_EQ(warnings().size(), 1u);
        EXPECT_NE(warnings()[0].text.find(file_.string()), std::string::npos);
        EXPECT_NE(store->integrityCheck(), "ok");
        store->setInt("Level", 4);
        store->setString("PlayerName", "Ana");
        store->setInt("Level", 5);
        EXPECT_EQ(store->getInt("Level"), 5);
        EXPECT_EQ(store->getString("PlayerName"), "Ana");
        EXPECT_EQ(store->all().size(), 2u);
    }
    EXPECT_TRUE(fs::is_directory(file_));
    auto store = open();
    EXPECT_FALSE(store->has("Level"));
}

using PreferenceStoreDeathTest = PreferenceStoreTest;

// GoogleTest runs suites whose name ends in DeathTest ahead of the others, which suits tests that
// start child processes. The alias gives this one such a name on the same fixture.
TEST_F(PreferenceStoreDeathTest, CurrentIsTheStoreSetAndAssertsOnceItIsGone) {
    // Runs in a child process, which has to end with this message; the test program goes on.
    EXPECT_DEATH(PreferenceStore::current(), "no PreferenceStore");
    {
        PreferenceStore store(file_);
        // Nothing here takes the pointer back. The store's destructor has to do it, as the check
        // after the block shows, or current() would refer to a dead object.
        PreferenceStore::setCurrent(&store);
        EXPECT_EQ(&PreferenceStore::current(), &store);
        PreferenceStore::current().setInt("Vehicle", 3);
        EXPECT_EQ(store.getInt("Vehicle"), 3);
    }
    EXPECT_DEATH(PreferenceStore::current(), "no PreferenceStore");
}

// A writer process is killed at an arbitrary moment of a burst of writes. Every
// write it had finished before the kill must be there afterwards, and the
// database must be intact. Each round continues from what the last one left.
class PreferenceStoreCrashTest : public PreferenceStoreTest {
protected:
    // Child: each round of the loop writes four keys, then reports the round's number.
    [[noreturn]] static void runWriter(const fs::path& file, int out) {
        // Opened after the fork, since a SQLite connection must not be carried from one process
        // into another.
        PreferenceStore store(file);
        // Continues the count of the previous round; in the first round the key is absent and
        // gives 0.
        int i = store.getInt("n");
        for (;;) {
            ++i;
            // The order matters: n goes last, so a file with n at 500 must also have k500 and the
            // s and f of round 500. A kill between the writes can leave s at 501 while n is still
            // 500.
            store.setInt("k" + std::to_string(i), i);
            store.setString("s", std::to_string(i));
            store.setFloat("f", static_cast<float>(i));
            store.setInt("n", i);
            // The number is sent after the four writes have returned, so a number in the pipe
            // stands for finished writes. If sending fails, the child ends with 3, which the
            // parent tells apart from the kill.
            if (write(out, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
        }
    }

    // Parent: reads reports until `atLeast` have come, kills the child, then takes
    // the reports still in the pipe. Returns the last confirmed number.
    static int killWriterAfter(pid_t child, int in, int atLeast) {
        // Reports are collected as bytes, because one read may return many numbers at once.
        std::vector<char> bytes;
        char buffer[4096];
        bool killed = false;
        for (;;) {
            const ssize_t got = read(in, buffer, sizeof buffer);
            // Zero means that the last writing end is closed, which happens once the child is
            // dead. The caller must have closed its own copy, or this loop would wait for ever.
            if (got <= 0) break;
            bytes.insert(bytes.end(), buffer, buffer + got);
            // Four bytes make a report, so with atLeast at 150 the kill comes once 600 bytes have
            // arrived.
            if (!killed && bytes.size() / sizeof(int) >= static_cast<std::size_t>(atLeast)) {
                // SIGKILL cannot be caught, so the child gets no chance to close its store. The
                // loop goes on afterwards to empty the pipe.
                kill(child, SIGKILL);
                killed = true;
            }
        }
        int status = 0;
        // Collects the child's status, which also keeps it from staying behind as a zombie.
        waitpid(child, &status, 0);
        EXPECT_TRUE(killed);
        // A child that stopped by itself, for instance with exit code 3, fails here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        const std::size_t count = bytes.size() / sizeof(int);
        if (count == 0) return 0;
        int last = 0;
        // Copies the last whole number: with 600 bytes, count is 150 and the copy starts at byte
        // 596. memcpy is used because the bytes are not an int object.
        std::memcpy(&last, bytes.data() + (count - 1) * sizeof(int), sizeof(int));
        return last;
    }
};

TEST_F(PreferenceStoreCrashTest, KilledWriterLosesNoConfirmedWrite) {
    const auto started = std::chrono::steady_clock::now();
    // Different lengths, so the kills fall at different stages of the database's growth. The file
    // is kept between rounds, so damage from an early one would also show later.
    const int rounds[] = {150, 2100, 700, 3700, 1300};
    int previous = 0;
    for (int atLeast : rounds) {
        SCOPED_TRACE(atLeast);
        int fds[2];
        // A new pipe for each round, so no report of an earlier child can be read again.
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // runWriter does not return, so the child cannot run on into the rest of the test.
        if (child == 0) {
            close(fds[0]);
            runWriter(file_, fds[1]);
        }
        // Must happen before reading: while the parent holds a writing end, read would not report
        // the end of the data.
        close(fds[1]);
        const int last = killWriterAfter(child, fds[0], atLeast);
        close(fds[0]);
        // The child counts on from `previous`, so after a round that ended at 160, a round of 2100
        // reports must reach at least 2260.
        ASSERT_GE(last, previous + atLeast);

        mark_ = sc::Log::size();
        // The first opening after the kill, where SQLite has to recover from the write-ahead log
        // the child left behind.
        auto store = open();
        EXPECT_EQ(store->integrityCheck(), "ok");
        EXPECT_TRUE(errors().empty());
        // Recovery must not be mistaken for damage, which would move the file aside and start
        // empty.
        EXPECT_TRUE(PreferenceStore::damagedCopies(file_).empty());
        // At most the one unconfirmed round in flight can be further along.
        const int n = store->getInt("n");
        // Lower bound: the report of `last` was sent after n had been written. The upper bound
        // allows for a kill between the write of n and its report.
        EXPECT_GE(n, last);
        EXPECT_LE(n, last + 1);
        // Written as text by setString, so it is turned back into a number for the same two
        // bounds.
        const int s = std::atoi(store->getString("s").c_str());
        EXPECT_GE(s, last);
        EXPECT_LE(s, last + 1);
        EXPECT_GE(store->getFloat("f"), static_cast<float>(last));
        int missing = 0;
        // Starts at 1, not at this round's first key, so keys from earlier rounds are checked
        // again. The fallback -1 equals no j, so an absent key counts as missing.
        for (int j = 1; j <= last; ++j) missing += store->getInt("k" + std::to_string(j), -1) != j;
        EXPECT_EQ(missing, 0) << "of " << last;
        // n rather than last, because the next child resumes from what the file holds, an
        // unreported round included.
        previous = n;
    }
    // A generous limit for all rounds together, over 7950 confirmed loops of four writes each.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// ---------------------------------------------------------------- a locked store

TEST_F(PreferenceStoreTest, AWriteUnderAnotherProcesssLockStaysUnsavedAndLandsLater) {
    auto store = std::make_unique<PreferenceStore>(file_);
    store->setInt("Volume", 1);
    OtherConnection other(file_);
    other.lock();

    // A burst of writes (and frame retries) waits for the lock once, a few ms.
    const auto start = Clock::now();
    // Volume and PlayerName are rewritten five times, so the newest values, 6 and "Ana6", are what
    // stays pending.
    for (int v = 2; v <= 6; ++v) {
        store->setInt("Volume", v);
        store->setString("PlayerName", "Ana" + std::to_string(v));
        store->retryUnsaved();
    }
    // The limit covers all fifteen calls together, so they cannot each wait for the lock in turn.
    EXPECT_LT(millisecondsSince(start), 25.0) << "the game thread waits only a few ms for the lock";
    // Reads answer with the new value at once, although the file still holds 1.
    EXPECT_EQ(store->getInt("Volume"), 6);
    EXPECT_EQ(store->unsavedCount(), 2u);
    ASSERT_EQ(errors().size(), 1u) << "one error for the whole stretch";
    EXPECT_NE(errors()[0].text.find("kept and saved again later"), std::string::npos) << errors()[0].text;
    // Asking for a commit outright fails too while the lock is held, and the two keys stay
    // pending.
    EXPECT_FALSE(store->commitUnsaved());

    other.unlock();
    // Shows that nothing had slipped into the file during the lock, so the values below come from
    // the retry.
    EXPECT_EQ(other.value("Volume"), "1");
    // The retry waits its interval after the last try, then commits both keys.
    std::this_thread::sleep_for(std::chrono::duration<double>(PreferenceStore::kRetrySeconds * 1.5));
    store->retryUnsaved();
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(other.value("Volume"), "6");
    EXPECT_EQ(other.value("PlayerName"), "Ana6");
    EXPECT_EQ(errors().size(), 1u);

    // The next stretch under the lock is reported again; a later write carries the earlier one in.
    other.lock();
    store->setInt("Level", 3);
    EXPECT_EQ(errors().size(), 2u);
    store->setInt("Level", 4);  // within the retry interval: no second wait for the lock
    // Both writes were to Level, so one key is pending, holding the later value 4.
    EXPECT_EQ(store->unsavedCount(), 1u);
    other.unlock();
    // The interval has to pass before the next write; within it the store does not try the file,
    // and Sound would be kept in memory as well.
    std::this_thread::sleep_for(std::chrono::duration<double>(PreferenceStore::kRetrySeconds * 1.5));
    store->setInt("Sound", 1);
    EXPECT_EQ(store->unsavedCount(), 0u);
    // The pending 4 went in together with Sound, and the earlier 3 was never written on its own.
    EXPECT_EQ(other.value("Level"), "4");
    EXPECT_EQ(other.value("Sound"), "1");
}

TEST_F(PreferenceStoreTest, QuittingWaitsForTheLockToCommitWhatIsUnsaved) {
    auto store = std::make_unique<PreferenceStore>(file_);
    OtherConnection other(file_);
    other.lock();
    store->setFloat("Volume", 0.25f);
    // Makes sure the write is really pending, or the destructor would have nothing to wait for.
    ASSERT_EQ(store->unsavedCount(), 1u);
    // The lock has to be released from another thread, as this one blocks in reset(). The two do
    // not use `other` at the same time.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other.unlock();
    });
    const auto start = Clock::now();
    // Runs the destructor, the store's last chance to write what is pending.
    store.reset();
    const double waited = millisecondsSince(start);
    // Must come before the thread object and `other` go out of scope; destroying an unjoined
    // thread ends the program.
    releaser.join();
    // Proves that the destructor waited and did not drop the value. The bound sits under 400 ms to
    // allow for the thread starting before the clock was read.
    EXPECT_GE(waited, 300.0);
    EXPECT_LT(waited, 3000.0);
    EXPECT_EQ(PreferenceStore(file_).getFloat("Volume"), 0.25f);
}

TEST_F(PreferenceStoreTest, QuittingGivesUpAfterFiveSecondsWithAnError) {
    auto store = std::make_unique<PreferenceStore>(file_);
    OtherConnection other(file_);
    other.lock();
    // Logs the first error; the value 9 then stays pending until the store closes.
    store->setInt("Level", 9);
    const auto start = Clock::now();
    store.reset();
    const double waited = millisecondsSince(start);
    // Measured against the constant with some slack: a little less for timer precision, up to
    // double for a busy machine.
    EXPECT_GE(waited, PreferenceStore::kQuitBusyMs * 0.9);
    EXPECT_LT(waited, PreferenceStore::kQuitBusyMs * 2.0);
    // One error for the write and one for giving up. The second is addressed by index below, hence
    // ASSERT.
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[1].text.find("could not be written before quitting"), std::string::npos) << errors()[1].text;
    other.unlock();
}

// ---------------------------------------------------------------- a folder that cannot be written

// Runs `body` in a child process that cannot write into dir_ (a user other than
// root, or the folder's write bit off for a non-root user); the child's exit
// code is the body's result.
template <class Body>
void asUserWhoCannotWrite(const fs::path& dir, Body body) {
    // Without the folder's write bit no file can be created there, SQLite's log and shared memory
    // files included, while reading and listing still work.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Makes the files readable for the other user; the owner keeps the write bit.
    for (const auto& e : fs::directory_iterator(dir))
        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read);
    auto run = [&] {
        // When run as root, the child has to become another user, since root ignores the
        // permission bits. The group goes first, because the right to change it is lost along with
        // root.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
        // Ends the child at once with the body's result, without running the exit handlers
        // inherited from the test program.
        std::_Exit(body());
    };
    // The child alone changes user and exits; 0 means that all of the body's checks held.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(PreferenceStoreTest, AFolderThatCannotBeWrittenStillGivesTheSavedValues) {
    // The folder's parents must be open to the other user.
    fs::path open = fs::temp_directory_path() / ("sandcrest-ro-" + std::to_string(getpid()));
    // The local variable hides the fixture's open(), so the stores in this test are constructed
    // directly.
    fs::create_directories(open);
    fs::permissions(open, fs::perms::all);
    // Deleted here because TearDown removes the folder that dir_ names at the end, which will be
    // the new one.
    fs::remove_all(dir_);
    dir_ = open;
    file_ = dir_ / sc::kPreferenceFileName;
    {
        // Filled and closed while the folder can still be written, so the values are in the main
        // file before the rights change.
        PreferenceStore store(file_);
        store.setInt("TotalCoins", 4200);
        store.setString("PlayerName", "Ana");
    }
    const std::string before = readBytes(file_);
    asUserWhoCannotWrite(dir_, [&] {
        const std::size_t mark = sc::Log::size();
        PreferenceStore store(file_);
        // Collects the failed checks as bits, since the exit code is all the parent gets to see: 6
        // would mean wrong saved values (2) and a lost change in memory (4).
        int fault = 0;
        if (!store.readOnly()) fault |= 1;
        if (store.getInt("TotalCoins") != 4200 || store.getString("PlayerName") != "Ana") fault |= 2;
        // The change is accepted for this run and can be read back, though it does not reach the
        // file.
        store.setInt("TotalCoins", 4400);
        if (store.getInt("TotalCoins") != 4400) fault |= 4;
        int errorLines = 0;
        for (const auto& l : sc::Log::since(mark)) {
            if (l.level != sc::LogLevel::Error) continue;
            ++errorLines;
            if (l.text.find("changes are not saved") == std::string::npos) fault |= 8;
        }
        // The missing rights are reported once, not again for the write.
        if (errorLines != 1) fault |= 16;
        return fault;
    });
    // The parent opens a normal store next, which needs to create side files in the folder.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(readBytes(file_), before);
    EXPECT_EQ(PreferenceStore(file_).getInt("TotalCoins"), 4200);
}

// ---------------------------------------------------------------- read-only access

TEST_F(PreferenceStoreTest, ReadOnlyAccessReadsAndNeverChangesAFile) {
    {
        PreferenceStore store(file_);
        store.setInt("Level", 7);
    }
    // The reference state, taken with no store open.
    const auto listing = folderListing(dir_);
    const std::string bytes = readBytes(file_);
    {
        PreferenceStore store(file_, PreferenceStore::Access::ReadOnly);
        EXPECT_EQ(store.getInt("Level"), 7);
        EXPECT_TRUE(store.problems().empty());
        store.setInt("Level", 8);  // kept in memory only
    }
    // No side file was left behind by the reader either.
    EXPECT_EQ(folderListing(dir_), listing);
    EXPECT_EQ(readBytes(file_), bytes);

    // A damaged file stays where and as it is, and the fault is told.
    writeBytes(file_, "SQLite format 3" + std::string(4096, '\x5a'));
    // The signature text is there, but 0x5a bytes follow where SQLite's header would go on with a
    // zero byte, so the file is not a valid database.
    const std::string damaged = readBytes(file_);
    PreferenceStore store(file_, PreferenceStore::Access::ReadOnly);
    EXPECT_TRUE(store.all().empty());
    // With this access a fault is kept in problems(), where the caller can read it without
    // searching the log.
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_NE(store.problems()[0].find("is damaged"), std::string::npos) << store.problems()[0];
    EXPECT_EQ(readBytes(file_), damaged);
    // The same names as before: the damaged file was not moved aside and no fresh one took its
    // place.
    EXPECT_EQ(folderListing(dir_), listing);

    // No file at all is an empty store, and none is made.
    fs::remove(file_);
    PreferenceStore none(file_, PreferenceStore::Access::ReadOnly);
    EXPECT_TRUE(none.all().empty());
    // A missing file counts as an empty store and not as a fault.
    EXPECT_TRUE(none.problems().empty());
    EXPECT_FALSE(fs::exists(file_));
}

// ---------------------------------------------------------------- damaged copies

TEST_F(PreferenceStoreTest, EachDamagedFileIsKeptUnderItsOwnNameAndTheFiveNewestStay) {
    std::vector<std::string> damaged;
    // Two rounds more than the number of copies kept, so the oldest ones have to be dropped.
    for (int n = 0; n < 7; ++n) {
        // The round's number goes into the text so that each copy can be traced back to its round.
        damaged.push_back("not a database, number " + std::to_string(n) + std::string(600, 'x'));
        writeBytes(file_, damaged.back());
        // Moves the junk aside and creates a fresh file, which the next round overwrites with junk
        // again after this store has closed.
        PreferenceStore store(file_);
        store.setInt("Round", n);
        // Counts 1 to 5 in the first five rounds and remains at 5 in rounds 5 and 6.
        EXPECT_EQ(PreferenceStore::damagedCopies(file_).size(), std::min(n + 1, 5)) << n;
    }
    const auto copies = PreferenceStore::damagedCopies(file_);
    ASSERT_EQ(copies.size(), 5u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // Rounds 0 and 1 have been dropped, so index i holds round i + 2, up to round 6 at index
        // 4.
        EXPECT_EQ(readBytes(copies[i]), damaged[i + 2]) << "oldest first: " << copies[i];
        EXPECT_NE(copies[i].filename().string().find(".corrupt-"), std::string::npos);
    }
    // Clearing out old copies has not touched the live file, which still holds the last round's
    // value.
    EXPECT_EQ(PreferenceStore(file_).getInt("Round"), 6);
}

// ---------------------------------------------------------------- strings past the cap

TEST_F(PreferenceStoreTest, StringsPastTheCapAreNeitherReadNorWritten) {
    {
        PreferenceStore store(file_);
        // The longest value allowed; it must pass without a warning, so that the one counted below
        // can only be about PlayerName.
        store.setString("AtTheCap", std::string(PreferenceStore::kMaxStringBytes, 'a'));
        store.setString("PlayerName", "Ana");
        store.setString("PlayerName", std::string(PreferenceStore::kMaxStringBytes + 1, 'b'));
        // The overlong write is refused as a whole, and the saved name stays.
        EXPECT_EQ(store.getString("PlayerName"), "Ana");
        ASSERT_EQ(warnings().size(), 1u);
        EXPECT_NE(warnings()[0].text.find("PlayerName"), std::string::npos);
    }
    {
        OtherConnection other(file_);
        // Writes past the store's own check: one value of 3,000,000 bytes and, by adding a single
        // letter, one just past the cap. The second catches a limit that is off by one.
        ASSERT_EQ(other.exec("INSERT INTO prefs VALUES('Huge', 'string', CAST(zeroblob(3000000) AS TEXT));"
                             "UPDATE prefs SET value = value || 'c' WHERE key = 'AtTheCap';"),
                  SQLITE_OK);
    }
    // Starts a new count, so the warning about PlayerName from the first store is left out.
    mark_ = sc::Log::size();
    PreferenceStore store(file_);
    EXPECT_EQ(store.getString("PlayerName"), "Ana");
    // An overlong row reads as absent, giving the fallback and not a shortened text.
    EXPECT_EQ(store.getString("Huge", "fallback"), "fallback");
    EXPECT_EQ(store.getString("AtTheCap", "fallback"), "fallback");
    // One for Huge and one for AtTheCap, both from loading the file.
    EXPECT_EQ(warnings().size(), 2u);
    for (const auto& w : warnings()) EXPECT_NE(w.text.find("more than the 4096"), std::string::npos) << w.text;
    EXPECT_TRUE(errors().empty());
}

}  // namespace

namespace {

// Runs `body` in a child process given `seconds` to finish; the child's exit
// code is the body's result. A body that hangs ends by the alarm and fails.
template <class Body>
void withinSeconds(unsigned seconds, Body body) {
    auto run = [&] {
        ::alarm(seconds);
        std::_Exit(body());
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

std::size_t countContaining(const std::vector<sc::LogLine>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const sc::LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

// ---------------------------------------------------------------- names that are not regular files

// A pipe would block the open (or its first read) for ever; a symlink would have
// the store written into whatever it names. Each is left alone with one warning,
// the store works in memory, and a read-only listing reads nothing.
TEST_F(PreferenceStoreTest, NamesThatAreNotRegularFilesAreLeftAlone) {
    struct Case {
        const char* name;
        const char* suffix;  // which of the three names is odd
        bool symlink;        // else a pipe
    };
    const Case cases[] = {
        {"a pipe as the store", "", false},
        {"a pipe as its write-ahead log", "-wal", false},
        {"a pipe as its index", "-shm", false},
        {"a symlink to another database", "", true},
        {"a symlink as its write-ahead log", "-wal", true},
    };
    const fs::path other = dir_ / "other.db";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix, ec);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(other.string() + suffix, ec);
        rawExec(other, "CREATE TABLE mine(a); INSERT INTO mine VALUES(1);");
        if (*c.suffix != '\0') {
            PreferenceStore store(file_);
            store.setInt("TotalCoins", 300);
        }
        const fs::path odd = file_.string() + c.suffix;
        if (c.symlink) fs::create_symlink(other.string() + c.suffix, odd);
        else ASSERT_EQ(::mkfifo(odd.c_str(), 0600), 0);
        const std::string otherBytes = readBytes(other);
        const auto listing = folderListing(dir_);

        withinSeconds(10, [&] {
            int fault = 0;
            {
                const std::size_t mark = sc::Log::size();
                PreferenceStore store(file_);
                const auto said = linesAt(sc::LogLevel::Warning, mark);
                if (said.size() != 1 || said[0].text.find(odd.string() + " is a ") == std::string::npos) fault |= 1;
                if (!linesAt(sc::LogLevel::Error, mark).empty()) fault |= 2;
                store.setInt("TotalCoins", 80);
                if (store.getInt("TotalCoins") != 80 || store.has("Level")) fault |= 4;
            }
            PreferenceStore reading(file_, PreferenceStore::Access::ReadOnly);
            if (reading.problems().size() != 1 || !reading.all().empty()) fault |= 8;
            return fault;
        });
        EXPECT_EQ(readBytes(other), otherBytes) << "written through the symlink";
        EXPECT_FALSE(fs::exists(other.string() + "-wal"));
        EXPECT_EQ(folderListing(dir_), listing);
        EXPECT_EQ(fs::symlink_status(odd).type(), c.symlink ? fs::file_type::symlink : fs::file_type::fifo);
    }
}

// Only the store's own name is refused as a symlink: a data folder reached
// through one (a home folder on another disk) is an ordinary store.
TEST_F(PreferenceStoreTest, AFolderReachedThroughASymlinkIsAnOrdinaryStore) {
    const fs::path real = dir_ / "real";
    fs::create_directory(real);
    fs::create_directory_symlink(real, dir_ / "link");
    const fs::path viaLink = dir_ / "link" / sc::kPreferenceFileName;
    {
        PreferenceStore store(viaLink);
        store.setInt("TotalCoins", 90);
        EXPECT_EQ(store.unsavedCount(), 0u);
    }
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(PreferenceStore(real / sc::kPreferenceFileName).getInt("TotalCoins"), 90);
    EXPECT_EQ(PreferenceStore(viaLink, PreferenceStore::Access::ReadOnly).getInt("TotalCoins"), 90);
}

// ---------------------------------------------------------------- a store that carries code

// The file is data: a trigger, a view or an index in its schema is not of the
// game's making, so the file is set aside as damaged before any of it runs.
TEST_F(PreferenceStoreTest, AStoreThatCarriesCodeIsSetAsideAsDamaged) {
    struct Case {
        const char* name;
        const char* sql;
    };
    const Case cases[] = {
        {"a trigger that never ends",
         "CREATE TRIGGER spin AFTER UPDATE ON prefs BEGIN SELECT count(*) FROM (WITH RECURSIVE n(i) AS "
         "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n); END;"},
        {"a trigger that rewrites the coins",
         "CREATE TRIGGER cheat AFTER UPDATE ON prefs BEGIN UPDATE prefs SET value = -5 WHERE key = 'TotalCoins'; "
         "END;"},
        {"a view", "CREATE VIEW coins AS SELECT value FROM prefs WHERE key = 'TotalCoins';"},
        {"an index on an expression", "CREATE INDEX by_length ON prefs(length(value));"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix, ec);
        for (const fs::path& copy : PreferenceStore::damagedCopies(file_)) fs::remove(copy, ec);
        {
            PreferenceStore store(file_);
            store.setInt("TotalCoins", 100);
            store.setInt("Level", 3);
        }
        rawExec(file_, c.sql);
        withinSeconds(10, [&] {
            int fault = 0;
            const std::size_t mark = sc::Log::size();
            {
                PreferenceStore store(file_);
                const auto said = linesAt(sc::LogLevel::Error, mark);
                if (said.size() != 1 || countContaining(said, "is damaged (its schema holds ") != 1) fault |= 1;
                if (PreferenceStore::damagedCopies(file_).size() != 1 || !store.all().empty()) fault |= 2;
                store.setInt("TotalCoins", 180);
                store.setInt("Level", 4);
                if (store.unsavedCount() != 0) fault |= 4;
            }
            PreferenceStore again(file_);
            if (again.getInt("TotalCoins") != 180 || again.getInt("Level") != 4) fault |= 8;
            if (linesAt(sc::LogLevel::Error, mark).size() != 1) fault |= 16;
            return fault;
        });
        // A listing reports it and leaves it where it is.
        rawExec(file_, c.sql);
        const std::string bytes = readBytes(file_);
        PreferenceStore reading(file_, PreferenceStore::Access::ReadOnly);
        ASSERT_EQ(reading.problems().size(), 1u);
        EXPECT_NE(reading.problems()[0].find("is damaged"), std::string::npos) << reading.problems()[0];
        EXPECT_EQ(readBytes(file_), bytes);
    }
}

// No statement on the file runs without end: a store far beyond anything the
// game writes (a million keys) is stopped at the bound and set aside.
TEST_F(PreferenceStoreTest, EveryStatementOnTheFileIsBounded) {
    {
        PreferenceStore store(file_);
        store.setInt("TotalCoins", 100);
    }
    rawExec(file_, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 1000000) "
                   "INSERT INTO prefs SELECT 'k' || i, 'int', i FROM n;");
    const auto start = Clock::now();
    auto store = open();
    EXPECT_LT(millisecondsSince(start), 3000.0);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].text.find("is damaged (reading it takes more steps than a store of saved keys may)"),
              std::string::npos)
        << errors()[0].text;
    EXPECT_EQ(PreferenceStore::damagedCopies(file_).size(), 1u);
    store->setInt("TotalCoins", 120);
    store.reset();
    EXPECT_EQ(PreferenceStore(file_).getInt("TotalCoins"), 120);
}

// ---------------------------------------------------------------- a lock held at launch

// Another program holds the lock from before the launch to 2.5 s after it. The
// store waits its start-up time, reads the file as it stands, keeps the coins
// the run earns as unsaved, and writes them on a retry once the lock is gone.
TEST_F(PreferenceStoreTest, AStoreLockedAtLaunchIsReadAndWrittenOnceTheLockGoes) {
    struct Case {
        const char* name;
        const char* before;  // run on the file first
        const char* lock;    // the other program's hold
    };
    const Case cases[] = {
        {"a rollback-journal store under a write lock", "PRAGMA journal_mode = DELETE;", "BEGIN EXCLUSIVE;"},
        {"a WAL store held in exclusive locking mode", "", "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix, ec);
        {
            PreferenceStore store(file_);
            store.setInt("TotalCoins", 500);
            store.setString("PlayerName", "Ana");
        }
        if (*c.before != '\0') rawExec(file_, c.before);
        auto other = std::make_unique<OtherConnection>(file_);
        ASSERT_EQ(other->exec(c.lock), SQLITE_OK);
        mark_ = sc::Log::size();
        const auto launch = Clock::now();
        std::thread releaser([&] {
            std::this_thread::sleep_until(launch + std::chrono::milliseconds(2500));
            other.reset();
        });
        auto store = open();
        EXPECT_GE(millisecondsSince(launch), PreferenceStore::kStartBusyMs * 0.9);
        EXPECT_TRUE(store->waitingForLock());
        EXPECT_FALSE(store->readOnly());
        EXPECT_EQ(store->getInt("TotalCoins"), 500) << "read as it stands";
        store->setInt("TotalCoins", store->getInt("TotalCoins") + 80);
        EXPECT_EQ(store->unsavedCount(), 1u);
        while (store->unsavedCount() > 0 && millisecondsSince(launch) < 8000) {
            store->retryUnsaved();  // the frame loop
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        releaser.join();
        EXPECT_EQ(store->unsavedCount(), 0u) << "still unsaved once the lock was gone";
        EXPECT_FALSE(store->waitingForLock());
        store->setString("PlayerName", "Bea");
        EXPECT_EQ(store->unsavedCount(), 0u) << "written at once from then on";
        store.reset();
        PreferenceStore again(file_);
        EXPECT_EQ(again.getInt("TotalCoins"), 580);
        EXPECT_EQ(again.getString("PlayerName"), "Bea");
        ASSERT_EQ(errors().size(), 1u) << "one error for the lock";
        EXPECT_NE(errors()[0].text.find("is locked by another program"), std::string::npos) << errors()[0].text;
    }
}

// ---------------------------------------------------------------- what the quit loses

TEST_F(PreferenceStoreTest, WhatTheQuitCannotWriteGoesToTheLossReporter) {
    std::vector<std::string> told;
    PreferenceStore::setLossReporter([&](const std::string& text) { told.push_back(text); });
    {
        PreferenceStore store(file_);
        store.setInt("Level", 1);
    }
    EXPECT_TRUE(told.empty()) << "nothing is lost";
    fs::remove(file_);
    fs::create_directory(file_);  // a store working in memory only
    {
        PreferenceStore store(file_);
        store.setInt("Level", 2);
        store.setInt("TotalCoins", 10);
    }
    PreferenceStore::setLossReporter({});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "saved keys file " + file_.string() +
                           ": 2 changed keys could not be written before quitting and are lost");
}

// ---------------------------------------------------------------- damaged copies by age

// Copies whose names and times lie in the future are kept by age like the
// rest; the copy just made is never the one that goes.
TEST_F(PreferenceStoreTest, FutureDatedCopiesNeverPushOutTheOneJustMade) {
    const auto future = fs::file_time_type::clock::now() + std::chrono::hours(24 * 365 * 50);
    for (int n = 0; n < 5; ++n) {
        const fs::path copy = file_.string() + ".corrupt-29991231-235959.00" + std::to_string(n);
        writeBytes(copy, "an old copy " + std::to_string(n));
        fs::last_write_time(copy, future + std::chrono::seconds(n));
    }
    const std::string damaged = "not a database" + std::string(600, 'x');
    writeBytes(file_, damaged);
    auto store = open();
    ASSERT_EQ(errors().size(), 1u);
    const auto copies = PreferenceStore::damagedCopies(file_);
    EXPECT_EQ(copies.size(), PreferenceStore::kKeptDamagedCopies);
    const auto made = std::find_if(copies.begin(), copies.end(), [&](const fs::path& p) {
        return errors()[0].text.find(p.string() + " and") != std::string::npos;
    });
    ASSERT_NE(made, copies.end()) << errors()[0].text;
    EXPECT_EQ(readBytes(*made), damaged);
    EXPECT_FALSE(fs::exists(file_.string() + ".corrupt-29991231-235959.000")) << "the oldest goes";
}

}  // namespace

namespace {

// The value of `key` as another connection reads the file now.
std::optional<std::string> committedValue(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT CAST(value AS TEXT) FROM prefs WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// ---------------------------------------------------------------- the write observer

// The store's write observer (the crash test's journal) sees each write once,
// before it is in the database, in the same text all() gives.
TEST(PreferenceStoreObserver, SeesEachWriteBeforeItIsCommitted) {
    const fs::path dir = sc::makeTempDataDir();
    const fs::path file = dir / sc::kPreferenceFileName;
    struct Seen {
        PreferenceStore::Entry entry;
        std::optional<std::string> committed;
    };
    std::vector<Seen> seen;
    {
        PreferenceStore store(file);
        store.setInt("TotalCoins", 100);
        PreferenceStore::setWriteObserver([&](const PreferenceStore::Entry& e) {
            seen.push_back({e, committedValue(file, e.key)});
        });
        store.setInt("TotalCoins", 250);
        store.setFloat("Sound", 0.35f);
        store.setString("PlayerName", "Ann");
        PreferenceStore::setWriteObserver({});
        store.setInt("Level", 3);
        EXPECT_EQ(committedValue(file, "TotalCoins"), "250");

        ASSERT_EQ(seen.size(), 3u) << "one call a write, none once removed";
        EXPECT_EQ(seen[0].committed, "100") << "the observer runs before the write reaches the file";
        EXPECT_EQ(seen[1].committed, std::nullopt);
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
