#pragma once
// The saved keys: integers, floats and strings under string keys, kept in one
// SQLite database file in the data folder.
//
// What it promises:
// - A key holds one kind at a time; writing another kind replaces the value. A key
//   read with the wrong kind, or never written, reads as the fallback (0, 0.0, "").
// - Every write is committed at once when the database's write lock can be had
//   within kPlayBusyMs: a write that has returned and committed survives a crash
//   of the process at any later moment. A write that cannot commit (another
//   process holds the lock, the disk is full) stays in the cache as unsaved and
//   goes in with a later write or retry (retryUnsaved, once a frame; at most one
//   try each kRetrySeconds or kRetryFrames frames while writes fail) until it
//   lands; one error says so, and one info line when it has landed. Destroying
//   the store waits up to kQuitBusyMs for the lock to commit what is unsaved;
//   what it still cannot write is said by one error and to the loss reporter.
// - A file still locked by another process after kStartBusyMs at open is read
//   as it stands, and opened for writing on the same retry as a locked write.
// - Reads come from a cache loaded at open and updated by every write. A stored
//   string longer than kMaxStringBytes reads as unset (one warning).
// - A damaged database file is moved aside (to "<name>.corrupt-<UTC time>", the
//   kKeptDamagedCopies newest by age kept, never the one just made) and a fresh
//   store started. A file whose schema holds anything but the store's own
//   table (a trigger, a view, an index) counts as damaged; no statement runs
//   past a fixed count of steps. A file that can be read but not written (a
//   read-only folder or file, a full disk) is read: its values are there,
//   changes are kept in memory only. A file that cannot be opened at all, and
//   a file or companion (-wal, -shm) that is not a regular file (a symlink, a
//   pipe, a device, a folder), leave the store working in memory for this
//   run. Each is one logged line; none stops the game.
// - Opened with Access::ReadOnly the store never creates, changes or moves a
//   file; what is wrong with it is in problems().
// Game thread only.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sc {

class PreferenceStore {
public:
    enum class Access { ReadWrite, ReadOnly };
    static constexpr int kPlayBusyMs = 5;         // the longest a write waits for the lock
    static constexpr int kQuitBusyMs = 5000;      // the longest destroying the store waits
    static constexpr int kStartBusyMs = 2000;     // the longest opening the store waits
    static constexpr double kRetrySeconds = 0.1;  // between retries of unsaved keys,
    static constexpr int kRetryFrames = 6;        // or this many frames, whichever comes first
    static constexpr std::size_t kMaxStringBytes = 4096;
    static constexpr std::size_t kKeptDamagedCopies = 5;

    // Opens (creating if needed) the database file. On failure logs an error and
    // works in memory only (values still readable within the run). ReadOnly
    // opens an existing file for reading only; a missing one reads as empty.
    explicit PreferenceStore(const std::filesystem::path& file, Access access = Access::ReadWrite);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int getInt(std::string_view key, int fallback = 0);
    float getFloat(std::string_view key, float fallback = 0.0f);
    std::string getString(std::string_view key, std::string_view fallback = {});
    void setInt(std::string_view key, int v);
    void setFloat(std::string_view key, float v);
    void setString(std::string_view key, std::string_view v);  // refused (a warning) past kMaxStringBytes
    bool has(std::string_view key);  // any kind

    enum class Kind { Int, Float, String };
    struct Entry {
        std::string key;
        Kind kind;
        std::string text;  // ints plain, floats in at most 9 significant digits, strings raw
    };
    std::vector<Entry> all();  // sorted by key

    // Sees every write just before it goes to the database (the crash test's
    // journal of writes). One observer for the process; empty removes it.
    using WriteObserver = std::function<void(const Entry&)>;
    static void setWriteObserver(WriteObserver observer);

    // Told, once for a store, what the quit could not save (the commands put it
    // on standard error). One for the process; empty removes it.
    using LossReporter = std::function<void(const std::string&)>;
    static void setLossReporter(LossReporter reporter);

    // Keys written but not yet committed to the file.
    std::size_t unsavedCount() const { return unsaved_.size(); }
    // Tries to commit the unsaved keys now; true when none is left.
    bool commitUnsaved();
    // Once a frame: commits the unsaved keys when kRetrySeconds or kRetryFrames
    // frames have passed since the last try.
    void retryUnsaved();
    // The file's values were read but changes are not written to it.
    bool readOnly() const { return readOnly_; }
    // The file was locked at open: changes wait to be written (see above).
    bool waitingForLock() const { return waitingForLock_; }
    // What was wrong with the file or its rows at open, one line each (also logged).
    const std::vector<std::string>& problems() const { return problems_; }
    // The damaged copies kept beside `file`, oldest first.
    static std::vector<std::filesystem::path> damagedCopies(const std::filesystem::path& file);

    // "ok" when the database passes SQLite's integrity check; otherwise what the
    // check reported, or why there is no database.
    std::string integrityCheck();

    // The game's store. current() asserts when none is set; a store that is
    // destroyed while current unsets itself.
    static PreferenceStore& current();
    static PreferenceStore* currentIfSet();
    static void setCurrent(PreferenceStore* store);

private:
    using Value = std::variant<int, float, std::string>;  // index = Kind
    enum class OpenResult { Ok, Damaged, Busy, Failed };
    enum class Mode { Write, Read, ReadImmutable };

    void openForWriting();
    void openForReading();
    bool refuseOddFiles();
    void waitForLock(const std::string& why);
    bool finishOpen(int busyMs, std::string& why);
    OpenResult open(Mode mode, int busyMs, std::string& why);
    // Opens for writing; a damaged file is moved aside (`movedAside`) and a fresh
    // one opened, said in one line that ends with `fresh`.
    OpenResult openWritable(int busyMs, const char* fresh, std::string& why, bool& movedAside);
    OpenResult prepareConnection(Mode mode, int busyMs, std::string& why);
    OpenResult setUpForWriting(std::string& why);
    OpenResult checkSchema(std::string& why);
    OpenResult openReadable(int busyMs, std::string& why);
    OpenResult loadRows(std::string& why);
    void close();
    bool moveAside(std::string& copy);  // `copy`: the name it was moved to
    void keepNewestCopies(const std::filesystem::path& justMade);
    void reportLoss();
    static OpenResult failure(sqlite3* db, int rc, std::string& why);
    bool commit(int busyMs);
    bool failedToSave(const std::string& why);
    int exec(const char* sql);
    int step(sqlite3_stmt* stmt);
    static int onProgress(void* self);
    void report(bool isError, const std::string& text);
    int runCheck(const char* pragma, std::string& report);
    const Value* find(std::string_view key) const;
    static Entry entryOf(const std::string& key, const Value& value);
    void write(std::string_view key, Value value);
    int persist(const std::string& key, const Value& value);

    std::filesystem::path file_;
    std::filesystem::path openPath_;  // file_ in its folder's real path, for SQLite
    Access access_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // Ordered, so that all() comes out sorted; for the few dozen keys a game keeps
    // a lookup is a handful of short compares, and never degrades like a bucket chain.
    std::map<std::string, Value, std::less<>> cache_;
    std::set<std::string, std::less<>> unsaved_;
    std::chrono::steady_clock::time_point lastTry_{};
    int framesSinceTry_ = 0;
    long progressTicks_ = 0;  // of the statement running
    bool readOnly_ = false;
    bool waitingForLock_ = false;
    bool failing_ = false;  // the unsaved keys' error is logged
    std::vector<std::string> problems_;
};

// The database file's name inside the data folder.
inline constexpr const char* kPreferenceFileName = "prefs.sqlite";

}  // namespace sc
