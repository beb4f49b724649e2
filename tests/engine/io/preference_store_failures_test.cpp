// The saved keys when the file fights back: another process holding the write
// lock, a folder the game may not write, a store opened only to be read,
// damaged files again and again, strings too long to be a saved value.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/io/preference_store.h"

namespace {

namespace fs = std::filesystem;
using sc::PreferenceStore;
using Clock = std::chrono::steady_clock;

// Stream buffer iterators copy raw bytes without skipping white space. A file that cannot be
// opened reads as an empty string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before a
// store opens it.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A sorted set, so two listings compare equal whatever order the directory iterator gives.
std::set<std::string> folderListing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// A second connection to the same file, as another process would hold it.
class OtherConnection {
public:
    explicit OtherConnection(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~OtherConnection() { sqlite3_close(db_); }
    // Two copies would close the same handle twice.
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    // BEGIN EXCLUSIVE takes the write lock at once instead of at the first write, and it is held
    // until unlock(). ASSERT_EQ returns from the enclosing function, which is why both methods are
    // void.
    void lock() { ASSERT_EQ(exec("BEGIN EXCLUSIVE"), SQLITE_OK) << sqlite3_errmsg(db_); }
    // Nothing was written inside the transaction, so rolling back just gives up the lock.
    void unlock() { ASSERT_EQ(exec("ROLLBACK"), SQLITE_OK) << sqlite3_errmsg(db_); }
    // The value column of a key as this connection reads it; "absent" when there is no row.
    std::string value(const std::string& key) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        // A length of -1 binds the key up to its first zero byte; SQLITE_TRANSIENT makes SQLite
        // take its own copy.
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string out = "absent";
        // Numbers come back as text, so a stored 6 reads as "6". The text belongs to the statement
        // and has to be copied before sqlite3_finalize.
        if (sqlite3_step(stmt) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Gives each test its own folder and store path, and reads back the log lines written since the
// test began.
class StoreFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = sc::makeTempDataDir();
        file_ = dir_ / sc::kPreferenceFileName;
        // The log is shared by the whole process, so counts start here to leave out lines from
        // earlier tests.
        mark_ = sc::Log::size();
    }
    void TearDown() override {
        std::error_code ec;
        // A test may have taken the folder's write bit away; without it a user other than root
        // could not delete the files inside.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    std::vector<std::string> lines(sc::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& l : sc::Log::since(mark_))
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> errors() const { return lines(sc::LogLevel::Error); }
    std::vector<std::string> warnings() const { return lines(sc::LogLevel::Warning); }

    fs::path dir_;
    fs::path file_;
    std::size_t mark_ = 0;
};

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---------------------------------------------------------------- a locked store

TEST_F(StoreFailureTest, AWriteUnderAnotherProcesssLockStaysUnsavedAndLandsLater) {
    auto store = std::make_unique<PreferenceStore>(file_);
    store->setInt("Volume", 1);
    OtherConnection other(file_);
    other.lock();

    double slowest = 0;
    // Each pass overwrites the same two keys, so five passes leave two unsaved entries, not ten:
    // Volume 6 and PlayerName "Ana6".
    for (int v = 2; v <= 6; ++v) {
        const auto start = Clock::now();
        store->setInt("Volume", v);
        store->setString("PlayerName", "Ana" + std::to_string(v));
        store->retryUnsaved();
        // The slowest single pass is kept, so one long wait cannot hide behind four quick ones.
        slowest = std::max(slowest, millisecondsSince(start));
    }
    EXPECT_LT(slowest, 60.0) << "the game thread waits only a few ms for the lock";
    EXPECT_EQ(store->getInt("Volume"), 6);
    EXPECT_EQ(store->unsavedCount(), 2u);
    ASSERT_EQ(errors().size(), 1u) << "one error for the whole stretch";
    EXPECT_NE(errors()[0].find("kept and saved again later"), std::string::npos) << errors()[0];
    EXPECT_FALSE(store->commitUnsaved());

    other.unlock();
    // The value from before the lock: none of the writes made under it has reached the file yet.
    EXPECT_EQ(other.value("Volume"), "1");
    // The retry waits its interval after the last try, then commits both keys.
    std::this_thread::sleep_for(std::chrono::duration<double>(PreferenceStore::kRetrySeconds * 1.5));
    store->retryUnsaved();
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(other.value("Volume"), "6");
    EXPECT_EQ(other.value("PlayerName"), "Ana6");
    // Landing the kept writes adds no further error line.
    EXPECT_EQ(errors().size(), 1u);

    // The next stretch under the lock is reported again; a later write carries the earlier one in.
    other.lock();
    store->setInt("Level", 3);
    EXPECT_EQ(errors().size(), 2u);
    other.unlock();
    // Level was refused under the lock and is still waiting; this write succeeds and takes it
    // along, so both rows appear below.
    store->setInt("Sound", 1);
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(other.value("Level"), "3");
    EXPECT_EQ(other.value("Sound"), "1");
}

TEST_F(StoreFailureTest, QuittingWaitsForTheLockToCommitWhatIsUnsaved) {
    auto store = std::make_unique<PreferenceStore>(file_);
    OtherConnection other(file_);
    other.lock();
    store->setFloat("Volume", 0.25f);
    ASSERT_EQ(store->unsavedCount(), 1u);
    // Lets go of the lock from a second thread, because the main thread will be blocked in the
    // store's destructor.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        other.unlock();
    });
    const auto start = Clock::now();
    // Destroying the store is the quit path: the destructor has to wait for the lock to write
    // Volume.
    store.reset();
    const double waited = millisecondsSince(start);
    // Joined before `other` is destroyed, since the thread uses it.
    releaser.join();
    // Below the 400 ms sleep, because the thread may have started sleeping a little before the
    // clock was read.
    EXPECT_GE(waited, 300.0);
    EXPECT_LT(waited, 3000.0);
    // 0.25 has an exact binary form, so plain equality holds after the trip through the file.
    EXPECT_EQ(PreferenceStore(file_).getFloat("Volume"), 0.25f);
}

TEST_F(StoreFailureTest, QuittingGivesUpAfterFiveSecondsWithAnError) {
    auto store = std::make_unique<PreferenceStore>(file_);
    OtherConnection other(file_);
    other.lock();
    store->setInt("Level", 9);
    const auto start = Clock::now();
    store.reset();
    const double waited = millisecondsSince(start);
    // The bounds are fractions of the constant, so they follow it if the quit wait is changed.
    EXPECT_GE(waited, PreferenceStore::kQuitBusyMs * 0.9);
    EXPECT_LT(waited, PreferenceStore::kQuitBusyMs * 2.0);
    // The first error comes from the write that met the lock, the second from the destructor
    // giving up.
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[1].find("could not be written before quitting"), std::string::npos) << errors()[1];
    other.unlock();
}

// ---------------------------------------------------------------- a folder that cannot be written

// Runs `body` in a child process that cannot write into dir_ (a user other than
// root, or the folder's write bit off for a non-root user); the child's exit
// code is the body's result.
template <class Body>
void asUserWhoCannotWrite(const fs::path& dir, Body body) {
    // Read and execute bits still allow listing the folder and opening files in it, but not
    // creating new ones, which SQLite needs for its side files.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    for (const auto& e : fs::directory_iterator(dir))
        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read);
    auto run = [&] {
        // The group is changed first, because a process that has given up root can no longer
        // change it. If either call fails, the child exits with 3 and the expectation fails,
        // rather than running the body as root.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(3);
        // _Exit skips exit handlers and static destructors, which belong to the parent test
        // program.
        std::_Exit(body());
    };
    // EXPECT_EXIT runs the call in a child process, so the change of user does not touch the
    // parent. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(StoreFailureTest, AFolderThatCannotBeWrittenStillGivesTheSavedValues) {
    // The folder's parents must be open to the other user.
    fs::path open = fs::temp_directory_path() / ("sandcrest-ro-" + std::to_string(getpid()));
    // The process id in the name keeps test programs running side by side out of each other's
    // folder.
    fs::create_directories(open);
    fs::permissions(open, fs::perms::all);
    // The fixture's paths are pointed at this folder, so TearDown restores its rights and deletes
    // it.
    dir_ = open;
    file_ = dir_ / sc::kPreferenceFileName;
    {
        PreferenceStore store(file_);
        store.setInt("TotalCoins", 4200);
        store.setString("PlayerName", "Ana");
    }
    const std::string before = readBytes(file_);
    asUserWhoCannotWrite(dir_, [&] {
        // Taken inside the child, so that just the lines of this store's opening and writes are
        // counted.
        const std::size_t mark = sc::Log::size();
        PreferenceStore store(file_);
        // One bit for each check, so the exit code tells which ones failed: 5 means the store was
        // not read-only (1) and the new value was not kept in memory (4). All bits together make
        // 31, which fits an exit code.
        int fault = 0;
        if (!store.readOnly()) fault |= 1;
        if (store.getInt("TotalCoins") != 4200 || store.getString("PlayerName") != "Ana") fault |= 2;
        store.setInt("TotalCoins", 4400);
        if (store.getInt("TotalCoins") != 4400) fault |= 4;
        int errorLines = 0;
        for (const auto& l : sc::Log::since(mark)) {
            if (l.level != sc::LogLevel::Error) continue;
            ++errorLines;
            if (l.text.find("changes are not saved") == std::string::npos) fault |= 8;
        }
        // Opening and the refused write together must give one error, not one apiece.
        if (errorLines != 1) fault |= 16;
        return fault;
    });
    EXPECT_EQ(readBytes(file_), before);
    EXPECT_EQ(PreferenceStore(file_).getInt("TotalCoins"), 4200);
}

// ---------------------------------------------------------------- read-only access

TEST_F(StoreFailureTest, ReadOnlyAccessReadsAndNeverChangesAFile) {
    {
        PreferenceStore store(file_);
        store.setInt("Level", 7);
    }
    // Taken after the first store has closed, so side files of an open connection do not count as
    // part of the folder.
    const auto listing = folderListing(dir_);
    const std::string bytes = readBytes(file_);
    {
        PreferenceStore store(file_, PreferenceStore::Access::ReadOnly);
        EXPECT_EQ(store.getInt("Level"), 7);
        EXPECT_TRUE(store.problems().empty());
        store.setInt("Level", 8);  // kept in memory only
    }
    EXPECT_EQ(folderListing(dir_), listing);
    EXPECT_EQ(readBytes(file_), bytes);

    // A damaged file stays where and as it is, and the fault is told.
    writeBytes(file_, "SQLite format 3" + std::string(4096, '\x5a'));
    // The file begins with SQLite's signature text, but the byte after it is 0x5a where the format
    // has a zero.
    const std::string damaged = readBytes(file_);
    PreferenceStore store(file_, PreferenceStore::Access::ReadOnly);
    EXPECT_TRUE(store.all().empty());
    ASSERT_EQ(store.problems().size(), 1u);
    EXPECT_NE(store.problems()[0].find("is damaged"), std::string::npos) << store.problems()[0];
    EXPECT_EQ(readBytes(file_), damaged);
    // An equal listing also means that no moved-aside copy was made, unlike with normal access.
    EXPECT_EQ(folderListing(dir_), listing);

    // No file at all is an empty store, and none is made.
    fs::remove(file_);
    PreferenceStore none(file_, PreferenceStore::Access::ReadOnly);
    EXPECT_TRUE(none.all().empty());
    EXPECT_TRUE(none.problems().empty());
    EXPECT_FALSE(fs::exists(file_));
}

// ---------------------------------------------------------------- damaged copies

TEST_F(StoreFailureTest, EachDamagedFileIsKeptUnderItsOwnNameAndTheFiveNewestStay) {
    std::vector<std::string> damaged;
    for (int n = 0; n < 7; ++n) {
        // The number makes each file's bytes different, so the copies can be told apart below.
        damaged.push_back("not a database, number " + std::to_string(n) + std::string(600, 'x'));
        writeBytes(file_, damaged.back());
        // Opening moves the junk aside and starts a fresh file. The store closes at the end of the
        // pass, before the next one overwrites that file.
        PreferenceStore store(file_);
        store.setInt("Round", n);
        // Grows 1, 2, 3, 4, 5 and then stays at 5 for the last two rounds.
        EXPECT_EQ(PreferenceStore::damagedCopies(file_).size(), std::min(n + 1, 5)) << n;
    }
    const auto copies = PreferenceStore::damagedCopies(file_);
    ASSERT_EQ(copies.size(), 5u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // Seven files were damaged and five kept, so numbers 0 and 1 are gone: copies[0] holds
        // number 2 and copies[4] number 6.
        EXPECT_EQ(readBytes(copies[i]), damaged[i + 2]) << "oldest first: " << copies[i];
        EXPECT_NE(copies[i].filename().string().find(".corrupt-"), std::string::npos);
    }
    EXPECT_EQ(PreferenceStore(file_).getInt("Round"), 6);
}

// ---------------------------------------------------------------- strings past the cap

TEST_F(StoreFailureTest, StringsPastTheCapAreNeitherReadNorWritten) {
    {
        PreferenceStore store(file_);
        // Exactly at the cap is still accepted; the single warning counted below belongs to the
        // longer string.
        store.setString("AtTheCap", std::string(PreferenceStore::kMaxStringBytes, 'a'));
        store.setString("PlayerName", "Ana");
        store.setString("PlayerName", std::string(PreferenceStore::kMaxStringBytes + 1, 'b'));
        // A refused write leaves the earlier value in place instead of cutting the new one short.
        EXPECT_EQ(store.getString("PlayerName"), "Ana");
        ASSERT_EQ(warnings().size(), 1u);
        EXPECT_NE(warnings()[0].find("PlayerName"), std::string::npos);
    }
    {
        OtherConnection other(file_);
        // Goes around setString to put long values in the file: Huge has 3,000,000 bytes, and
        // AtTheCap grows to one byte past the cap.
        ASSERT_EQ(other.exec("INSERT INTO prefs VALUES('Huge', 'string', CAST(zeroblob(3000000) AS TEXT));"
                             "UPDATE prefs SET value = value || 'c' WHERE key = 'AtTheCap';"),
                  SQLITE_OK);
    }
    // Leaves out the warning from the refused write, so the count of two below covers loading
    // alone.
    mark_ = sc::Log::size();
    PreferenceStore store(file_);
    EXPECT_EQ(store.getString("PlayerName"), "Ana");
    EXPECT_EQ(store.getString("Huge", "fallback"), "fallback");
    EXPECT_EQ(store.getString("AtTheCap", "fallback"), "fallback");
    EXPECT_EQ(warnings().size(), 2u);
    for (const auto& w : warnings()) EXPECT_NE(w.find("more than the 4096"), std::string::npos) << w;
    EXPECT_TRUE(errors().empty());
}

}  // namespace
