#include "engine/io/preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace sc {
namespace {

PreferenceStore* g_current = nullptr;
PreferenceStore::WriteObserver g_writeObserver;
PreferenceStore::LossReporter g_lossReporter;

// One row a key. The value column has no declared type, so SQLite keeps each
// value in the storage class it was written with. The kind column says how to read it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
// A string over the cap comes back as NULL, so that a huge one is never copied
// out of the database (SQLite reads it once, to measure it).
constexpr const char* kSelectAll =
    "SELECT key, kind, CASE WHEN typeof(value) = 'text' AND length(CAST(value AS BLOB)) > ?1 THEN NULL "
    "ELSE value END, typeof(value) = 'text' FROM prefs";
// The table as the schema keeps it: the one entry a store's schema has.
constexpr const char* kTableSql =
    "CREATE TABLE prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSchemaRows = "SELECT type, name, sql FROM sqlite_schema";
constexpr const char* kHasTable = "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'";

// Indexed by the position of the type in the Value variant, so the order here has to follow the
// variant. The names are also stored in each row: renaming one would make existing rows
// unreadable.
constexpr const char* kKindNames[] = {"int", "float", "string"};

// Every statement on the file is stopped once it has run kMaxProgressTicks times
// kProgressSteps steps (five million: a few hundredths of a second). Reading a
// key takes about thirteen, so a store of a few dozen keys needs a few hundred;
// one of a few hundred thousand still opens.
constexpr int kProgressSteps = 1000;
constexpr long kMaxProgressTicks = 5000;

// A file that cannot be read as a store, or that takes past the bound to read.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_INTERRUPT;
}

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr) {
        // sqlite3_errmsg speaks of the latest call on the connection, so describe() has to run
        // before another call replaces the message.
        const char* detail = sqlite3_errmsg(db);
        if (detail != nullptr && text != detail) text += std::string(": ") + detail;
    }
    return text;
}

// sqlite3_bind_text binds NULL for a null pointer, which an empty string_view may carry.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* data = text.empty() ? "" : text.data();
    // SQLITE_STATIC means SQLite makes no copy, so the text has to stay alive and unchanged until
    // the statement has been stepped.
    return sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string_view columnText(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its length, because fetching may convert the value and so change
    // the byte count. The returned view is good only until the statement is stepped again or
    // finalized.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (data == nullptr) return {};
    return {data, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

std::string floatText(float v) {
    // The shortest text that reads back as the same float. From 1e9 up, plain
    // notation would print every digit of the integer, so those go in scientific.
    char buffer[32];
    // For example, 0.1f gives "0.1" and 1e9f gives "1e+09".
    auto result = std::fabs(v) >= 1e9f
                      ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific)
                      : std::to_chars(buffer, buffer + sizeof buffer, v);
    return {buffer, result.ptr};
}

std::string quoteKey(std::string_view key) { return "\"" + std::string(key) + "\""; }

// What a name in the folder is when it is not a regular file; null for one.
const char* oddKind(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// The file in its folder's real path. SQLite is asked not to follow a symlink
// anywhere in the name, so the folder (which may well sit behind one, like a
// home folder) is resolved first; only the file itself is refused as a link.
std::filesystem::path inRealFolder(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const std::filesystem::path real = std::filesystem::canonical(folder, ec);
    return ec ? file : real / file.filename();
}

// A "file:" address of a path, for opening with URI parameters.
std::string fileUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        // Left bare, these would be read as an escape, the start of the parameters or a fragment.
        // A file named a?b becomes file:a%3Fb.
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

// UTC time with milliseconds, sortable as text: 20261224-130512.123.
std::string timeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d.%03d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return text;
}

constexpr const char* kDamagedInfix = ".corrupt-";

}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& file, Access access)
    : file_(file), openPath_(inRealFolder(file)), access_(access) {
    if (access == Access::ReadWrite) openForWriting();
    else openForReading();
}

PreferenceStore::OpenResult PreferenceStore::openWritable(int busyMs, const char* fresh, std::string& why,
                                                          bool& movedAside) {
    OpenResult result = open(Mode::Write, busyMs, why);
    if (result != OpenResult::Damaged) return result;
    close();
    const std::string damageWhy = why;
    std::string copy;
    movedAside = moveAside(copy);
    if (!movedAside) return result;
    report(true, "saved keys file " + file_.string() + " is damaged (" + damageWhy + "); moved it to " + copy +
                     " and starting fresh" + fresh);
    why.clear();
    return open(Mode::Write, busyMs, why);
}

void PreferenceStore::openForWriting() {
    if (refuseOddFiles()) return;
    std::string why;
    bool movedAside = false;
    OpenResult result = openWritable(kStartBusyMs, "", why, movedAside);
    if (result == OpenResult::Busy) {
        waitForLock(why);
        return;
    }
    if (result == OpenResult::Failed) {
        // Not writable (a read-only folder or file, a full disk): the saved values
        // are still worth reading.
        close();
        std::string readWhy;
        if (openReadable(kStartBusyMs, readWhy) == OpenResult::Ok) {
            readOnly_ = true;
            report(true, "cannot write saved keys file " + file_.string() + " (" + why +
                             "); its saved values are read, but changes are not saved");
            return;
        }
    }
    if (result != OpenResult::Ok) {
        close();
        cache_.clear();
        report(true, "cannot use saved keys file " + file_.string() + " (" + why +
                         "); saved keys are kept in memory for this run only");
    }
}

void PreferenceStore::openForReading() {
    readOnly_ = true;
    if (refuseOddFiles()) return;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;  // nothing saved yet
    std::string why;
    const OpenResult result = openReadable(kStartBusyMs, why);
    if (result == OpenResult::Ok) return;
    close();
    cache_.clear();
    report(true, result == OpenResult::Damaged
                     ? "saved keys file " + file_.string() + " is damaged (" + why + ")"
                     : "cannot read saved keys file " + file_.string() + " (" + why + ")");
}

// The file and its companions (the write-ahead log, its index, a rollback
// journal) must be regular files, or absent. SQLite would
// write through a symlink into whatever it names, and a pipe blocks its open
// (or its first read) for ever; such a name is left alone.
bool PreferenceStore::refuseOddFiles() {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string name = file_.string() + suffix;
        struct stat info {};
        if (::lstat(name.c_str(), &info) != 0) continue;  // absent (or unreachable: the open says why)
        const char* kind = oddKind(info.st_mode);
        if (kind == nullptr) continue;
        report(false, "saved keys file " + name + " is " + kind + ", not a regular file; it is left alone and " +
                          (access_ == Access::ReadWrite ? "saved keys are kept in memory for this run only"
                                                        : "no saved key is read"));
        return true;
    }
    return false;
}

// Still locked by another program after the start-up wait: the values are read
// as the file stands, and the open for writing is tried again, as a locked
// write is, once there is something to save.
void PreferenceStore::waitForLock(const std::string& why) {
    close();
    std::string readWhy;
    if (openReadable(kPlayBusyMs, readWhy) != OpenResult::Ok) cache_.clear();
    close();
    waitingForLock_ = true;
    failing_ = true;  // this line stands for the unsaved keys' error
    lastTry_ = std::chrono::steady_clock::now();
    report(true, "saved keys file " + file_.string() + " is locked by another program (" + why +
                     "); its saved values are read, and changes are saved once it is free");
}

// The open for writing that the lock held back. The file's values replace the
// ones read at start, but for the keys changed since, which keep theirs.
bool PreferenceStore::finishOpen(int busyMs, std::string& why) {
    auto before = cache_;
    bool movedAside = false;
    OpenResult result = openWritable(busyMs, " with this run's values", why, movedAside);
    if (movedAside)
        for (const auto& entry : before) unsaved_.insert(entry.first);
    if (result != OpenResult::Ok) {
        close();
        cache_ = std::move(before);
        return false;
    }
    waitingForLock_ = false;
    for (const std::string& key : unsaved_) cache_[key] = before.at(key);
    return true;
}

// Reading without writing: through the write-ahead log when there is one (a
// store another process has open, or one that was killed), else as an
// unchanging file, so that nothing is created beside it. Read-only access
// reads the log only through the index (-shm) already beside it, and never
// writes that; without one, the log is left unread and that is said.
PreferenceStore::OpenResult PreferenceStore::openReadable(int busyMs, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string log = file_.string() + "-wal";
    if (!fs::exists(log, ec)) return open(Mode::ReadImmutable, busyMs, why);
    if (access_ == Access::ReadWrite || fs::exists(file_.string() + "-shm", ec)) {
        const OpenResult result = open(Mode::Read, busyMs, why);
        if (result == OpenResult::Ok || result == OpenResult::Damaged) return result;
        close();
        why.clear();
    }
    const OpenResult result = open(Mode::ReadImmutable, busyMs, why);
    const auto logBytes = fs::file_size(log, ec);
    if (result == OpenResult::Ok && !ec && logBytes > 0 && access_ == Access::ReadOnly) {
        report(false, "saved keys file " + file_.string() + ": its write-ahead log " + log +
                          " cannot be read without writing beside it; keys saved since the last checkpoint may "
                          "be missing or older");
    }
    return result;
}

void PreferenceStore::report(bool isError, const std::string& text) {
    problems_.push_back(text);
    if (isError) Log::error(text);
    else Log::warning(text);
}

PreferenceStore::~PreferenceStore() {
    if (!unsaved_.empty() && (upsert_ != nullptr || waitingForLock_)) {
        failing_ = true;  // one line for the quit, below
        commit(kQuitBusyMs);
    }
    if (!unsaved_.empty() && access_ == Access::ReadWrite) reportLoss();
    close();
    if (g_current == this) g_current = nullptr;
}

void PreferenceStore::reportLoss() {
    const std::string what = unsaved_.size() == 1
                                 ? "key " + quoteKey(*unsaved_.begin()) + " could not be written before quitting and is lost"
                                 : std::to_string(unsaved_.size()) +
                                       " changed keys could not be written before quitting and are lost";
    const std::string text = "saved keys file " + file_.string() + ": " + what;
    Log::error(text);
    if (g_lossReporter) g_lossReporter(text);
}

PreferenceStore::OpenResult PreferenceStore::open(Mode mode, int busyMs, std::string& why) {
    cache_.clear();
    OpenResult result = prepareConnection(mode, busyMs, why);
    if (result != OpenResult::Ok) return result;
    if (mode != Mode::Write) {
        std::string tables;
        const int rc = runCheck(kHasTable, tables);
        if (rc != SQLITE_DONE) return failure(db_, rc, why);
        return tables == "0" ? OpenResult::Ok : loadRows(why);
    }
    result = setUpForWriting(why);
    if (result == OpenResult::Ok) result = loadRows(why);
    sqlite3_busy_timeout(db_, kPlayBusyMs);
    return result;
}

// Opens the connection, and checks what is in the file before anything changes
// in it (journal_mode rewrites the header), so that a damaged file is moved
// aside as it was found. The file is data, never code: no trigger or view of
// its making runs, its schema is checked, and a statement stops after a fixed
// count of steps.
PreferenceStore::OpenResult PreferenceStore::prepareConnection(Mode mode, int busyMs, std::string& why) {
    const bool writing = mode == Mode::Write;
    const int flags = (writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW;
    std::string name = fileUri(openPath_);
    if (mode == Mode::ReadImmutable) name += "?immutable=1";
    else if (mode == Mode::Read && access_ == Access::ReadOnly) name += "?readonly_shm=1";
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return failure(db_, rc, why);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_progress_handler(db_, kProgressSteps, &PreferenceStore::onProgress, this);
    sqlite3_busy_timeout(db_, busyMs);
    rc = exec("PRAGMA trusted_schema = OFF");
    if (rc != SQLITE_OK) return failure(db_, rc, why);
    if (writing && sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return OpenResult::Failed;
    }
    const OpenResult result = checkSchema(why);
    if (result != OpenResult::Ok) return result;
    std::string check;
    rc = runCheck("PRAGMA quick_check", check);
    if (rc != SQLITE_DONE) return failure(db_, rc, why);
    if (check != "ok") {
        why = "integrity check: " + check;
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

// A store's schema is its one table. Anything more (a trigger, a view, an
// index, another table) is not of the game's making, so the file is damaged.
PreferenceStore::OpenResult PreferenceStore::checkSchema(std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSchemaRows, -1, &stmt, nullptr);
    std::string odd;
    if (rc == SQLITE_OK) {
        while ((rc = step(stmt)) == SQLITE_ROW) {
            const std::string_view type = columnText(stmt, 0), name = columnText(stmt, 1);
            if (!odd.empty() || (type == "table" && name == "prefs" && columnText(stmt, 2) == kTableSql)) continue;
            odd = type == "table" && name == "prefs"
                      ? "its table \"prefs\" is not laid out as the saved keys' table"
                      : "its schema holds " + std::string(type.substr(0, 16)) + " " + quoteKey(name.substr(0, 64)) +
                            " beside the saved keys' table";
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return failure(db_, rc, why);
    if (odd.empty()) return OpenResult::Ok;
    why = odd;
    return OpenResult::Damaged;
}

PreferenceStore::OpenResult PreferenceStore::setUpForWriting(std::string& why) {
    int rc = exec(kSchema);
    if (rc != SQLITE_OK) return failure(db_, rc, why);
    rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) {
        // A table of that name with other columns: not a store we can read.
        why = describe(db_, rc);
        return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : failure(db_, rc, why);
    }
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = step(stmt);
    if (rc == SQLITE_ROW) {
        std::string mode(columnText(stmt, 0));
        if (mode != "wal") {
            Log::warning("saved keys file " + file_.string() + " runs in journal mode \"" + mode +
                         "\" instead of WAL");
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return failure(db_, rc, why);
    rc = exec("PRAGMA synchronous=NORMAL");
    return rc == SQLITE_OK ? OpenResult::Ok : failure(db_, rc, why);
}

PreferenceStore::OpenResult PreferenceStore::loadRows(std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) sqlite3_bind_int64(stmt, 1, static_cast<sqlite3_int64>(kMaxStringBytes));
    if (rc != SQLITE_OK) {
        why = describe(db_, rc);
        sqlite3_finalize(stmt);
        return (rc & 0xff) == SQLITE_ERROR || isDamage(rc) ? OpenResult::Damaged : failure(db_, rc, why);
    }
    while ((rc = step(stmt)) == SQLITE_ROW) {
        std::string key(columnText(stmt, 0));
        std::string_view kind = columnText(stmt, 1);
        const int type = sqlite3_column_type(stmt, 2);
        bool good = true;
        if (kind == kKindNames[0] && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            good = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
            if (good) cache_[key] = static_cast<int>(v);
        } else if (kind == kKindNames[1] && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
            // SQLite stores a NaN as NULL.
            cache_[key] = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                              : static_cast<float>(sqlite3_column_double(stmt, 2));
        } else if (kind == kKindNames[2] && type == SQLITE_TEXT) {
            cache_[key] = std::string(columnText(stmt, 2));
        } else if (kind == kKindNames[2] && type == SQLITE_NULL && sqlite3_column_int(stmt, 3) == 1) {
            report(false, "saved key " + quoteKey(key) + " in " + file_.string() + " holds a string of more than the " +
                              std::to_string(kMaxStringBytes) + " bytes a saved string may have; skipped");
            continue;
        } else {
            good = false;
        }
        if (!good) {
            report(false, "saved key " + quoteKey(key) + " in " + file_.string() +
                              " has an unreadable value (kind \"" + std::string(kind) + "\"); skipped");
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? OpenResult::Ok : failure(db_, rc, why);
}

PreferenceStore::OpenResult PreferenceStore::failure(sqlite3* db, int rc, std::string& why) {
    why = (rc & 0xff) == SQLITE_INTERRUPT ? "reading it takes more steps than a store of saved keys may"
                                          : describe(db, rc);
    if (isDamage(rc)) return OpenResult::Damaged;
    return isBusy(rc) ? OpenResult::Busy : OpenResult::Failed;
}

// The statement is finalized before its connection closes. SQLite accepts null for both calls and
// the pointers are reset, so calling this twice does no harm.
void PreferenceStore::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int PreferenceStore::exec(const char* sql) {
    progressTicks_ = 0;
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

// The first step of a statement starts its count of steps.
int PreferenceStore::step(sqlite3_stmt* stmt) {
    if (sqlite3_stmt_busy(stmt) == 0) progressTicks_ = 0;
    return sqlite3_step(stmt);
}

int PreferenceStore::onProgress(void* self) {
    auto* store = static_cast<PreferenceStore*>(self);
    return ++store->progressTicks_ > kMaxProgressTicks ? 1 : 0;
}

bool PreferenceStore::moveAside(std::string& copy) {
    // The write-ahead log travels with its database, so the damaged pair stays
    // readable under the new name; the shared-memory index is rebuilt from it.
    // Each copy has its own name, and its age is the moment it was set aside.
    namespace fs = std::filesystem;
    const std::string name = file_.string();
    std::error_code ec;
    copy = name + kDamagedInfix + timeStamp();
    for (int n = 2; fs::exists(fs::symlink_status(copy, ec)) || fs::exists(fs::symlink_status(copy + "-wal", ec)); ++n) {
        copy = name + kDamagedInfix + timeStamp() + "-" + std::to_string(n);
    }
    fs::rename(file_, copy, ec);
    if (ec) {
        report(true, "saved keys file " + name + " is damaged and cannot be moved aside: " + ec.message());
        return false;
    }
    ::utimensat(AT_FDCWD, copy.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    if (fs::exists(name + "-wal", ec)) fs::rename(name + "-wal", copy + "-wal", ec);
    fs::remove(name + "-shm", ec);
    keepNewestCopies(copy);
    return true;
}

// Beyond kKeptDamagedCopies the oldest copies go, by age: a copy whose name or
// time lies in the future may outstay older ones, but never the one just made.
void PreferenceStore::keepNewestCopies(const std::filesystem::path& justMade) {
    std::vector<std::filesystem::path> copies = damagedCopies(file_);
    std::erase(copies, justMade);
    std::error_code ec;
    for (std::size_t i = 0; i + kKeptDamagedCopies < copies.size() + 1; ++i) {
        std::filesystem::remove(copies[i], ec);
        std::filesystem::remove(copies[i].string() + "-wal", ec);
    }
}

std::vector<std::filesystem::path> PreferenceStore::damagedCopies(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const std::string prefix = file.filename().string() + kDamagedInfix;
    std::vector<std::pair<fs::file_time_type, fs::path>> copies;
    std::error_code ec;
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        const bool wal = leaf.size() >= 4 && leaf.compare(leaf.size() - 4, 4, "-wal") == 0;
        if (leaf.rfind(prefix, 0) != 0 || wal) continue;
        std::error_code timeError;
        const fs::file_time_type time = fs::last_write_time(it->path(), timeError);
        copies.emplace_back(timeError ? fs::file_time_type::min() : time, it->path());
    }
    std::sort(copies.begin(), copies.end());
    std::vector<fs::path> paths;
    paths.reserve(copies.size());
    for (auto& copy : copies) paths.push_back(std::move(copy.second));
    return paths;
}

const PreferenceStore::Value* PreferenceStore::find(std::string_view key) const {
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

int PreferenceStore::getInt(std::string_view key, int fallback) {
    const Value* v = find(key);
    // get_if gives null when the key holds another type, so the caller gets the fallback and no
    // conversion is tried, although has() is true for that key.
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : fallback;
}

float PreferenceStore::getFloat(std::string_view key, float fallback) {
    const Value* v = find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view fallback) {
    const Value* v = find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
}

bool PreferenceStore::has(std::string_view key) { return find(key) != nullptr; }

void PreferenceStore::setInt(std::string_view key, int v) { write(key, Value{v}); }

void PreferenceStore::setFloat(std::string_view key, float v) { write(key, Value{v}); }

void PreferenceStore::setString(std::string_view key, std::string_view v) {
    // A string of exactly kMaxStringBytes is accepted. kSelectAll uses the same limit, so what is
    // saved here can be loaded again.
    if (v.size() > kMaxStringBytes) {
        Log::warning("saved key " + quoteKey(key) + ": a string of " + std::to_string(v.size()) +
                     " bytes is more than the " + std::to_string(kMaxStringBytes) +
                     " a saved string may have; the key keeps its value");
        return;
    }
    write(key, Value{std::in_place_type<std::string>, v});
}

void PreferenceStore::write(std::string_view key, Value value) {
    auto it = cache_.lower_bound(key);
    if (it != cache_.end() && it->first == key) {
        it->second = std::move(value);
    } else {
        it = cache_.emplace_hint(it, std::string(key), std::move(value));
    }
    if (g_writeObserver) g_writeObserver(entryOf(it->first, it->second));
    unsaved_.insert(it->first);
    if (upsert_ == nullptr && !waitingForLock_) return;  // in memory only: counted at the quit
    // While the file refuses writes, a burst of writes waits for the lock once
    // per retry interval, not once each.
    if (!failing_) {
        commitUnsaved();
    } else if (std::chrono::steady_clock::now() - lastTry_ >= std::chrono::duration<double>(kRetrySeconds)) {
        commitUnsaved();
    }
}

// One upsert of a key's value; the step's result.
int PreferenceStore::persist(const std::string& key, const Value& value) {
    bindText(upsert_, 1, key);
    sqlite3_bind_text(upsert_, 2, kKindNames[value.index()], -1, SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
        bindText(upsert_, 3, std::get<std::string>(value));
    }
    const int rc = step(upsert_);
    sqlite3_reset(upsert_);
    return rc;
}

bool PreferenceStore::commitUnsaved() { return commit(kPlayBusyMs); }

bool PreferenceStore::commit(int busyMs) {
    if (unsaved_.empty()) return true;
    if (upsert_ == nullptr && !waitingForLock_) return false;  // read-only or in memory: nothing to try
    lastTry_ = std::chrono::steady_clock::now();
    framesSinceTry_ = 0;
    std::string why;
    if (waitingForLock_ && !finishOpen(busyMs, why)) return failedToSave(why);
    // One transaction for all of them: each key's latest value, or none.
    sqlite3_busy_timeout(db_, busyMs);
    int rc = exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        for (const std::string& key : unsaved_) {
            rc = persist(key, cache_.at(key));
            if (rc != SQLITE_DONE) break;
        }
        if (rc == SQLITE_DONE) rc = exec("COMMIT");
    }
    sqlite3_busy_timeout(db_, kPlayBusyMs);
    if (rc == SQLITE_OK) {
        unsaved_.clear();
        if (failing_) {
            failing_ = false;
            Log::info("saved keys file " + file_.string() + ": the unsaved keys are written");
        }
        return true;
    }
    why = describe(db_, rc);
    if (sqlite3_get_autocommit(db_) == 0) exec("ROLLBACK");
    return failedToSave(why);
}

bool PreferenceStore::failedToSave(const std::string& why) {
    if (!failing_) {
        failing_ = true;
        const std::string what = unsaved_.size() == 1 ? "key " + quoteKey(*unsaved_.begin())
                                                       : std::to_string(unsaved_.size()) + " changed keys";
        Log::error("cannot save " + what + " to " + file_.string() + ": " + why + "; kept and saved again later");
    }
    return false;
}

void PreferenceStore::retryUnsaved() {
    if (unsaved_.empty()) return;
    ++framesSinceTry_;
    const auto since = std::chrono::steady_clock::now() - lastTry_;
    if (framesSinceTry_ < kRetryFrames && since < std::chrono::duration<double>(kRetrySeconds)) return;
    commitUnsaved();
}

std::vector<PreferenceStore::Entry> PreferenceStore::all() {
    std::vector<Entry> entries;
    entries.reserve(cache_.size());
    for (const auto& [key, value] : cache_) entries.push_back(entryOf(key, value));
    return entries;
}

PreferenceStore::Entry PreferenceStore::entryOf(const std::string& key, const Value& value) {
    // The cast takes Kind to list its values in the same order as the variant's types; a change to
    // one has to be made in both.
    Entry e{key, static_cast<Kind>(value.index()), {}};
    if (const int* i = std::get_if<int>(&value)) {
        e.text = std::to_string(*i);
    } else if (const float* f = std::get_if<float>(&value)) {
        e.text = floatText(*f);
    } else {
        e.text = std::get<std::string>(value);
    }
    return e;
}

// The observer is shared by the stores of the whole process. An empty one turns the calls off,
// since write() tests it first.
void PreferenceStore::setWriteObserver(WriteObserver observer) { g_writeObserver = std::move(observer); }

void PreferenceStore::setLossReporter(LossReporter reporter) { g_lossReporter = std::move(reporter); }

std::string PreferenceStore::integrityCheck() {
    if (db_ == nullptr) return "no database file: saved keys are in memory only";
    std::string report;
    const int rc = runCheck("PRAGMA integrity_check", report);
    if (rc != SQLITE_DONE) {
        if (!report.empty()) report += '\n';
        // When the check itself breaks off, the error is added below whatever lines it had already
        // given.
        report += describe(db_, rc);
    }
    return report;
}

// Runs a check pragma, joining the lines it reports. Returns SQLITE_DONE when the
// check ran to its end (whatever it found), else the error that stopped it.
int PreferenceStore::runCheck(const char* pragma, std::string& report) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, pragma, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = step(stmt)) == SQLITE_ROW) {
            if (!report.empty()) report += '\n';
            report += columnText(stmt, 0);
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

PreferenceStore& PreferenceStore::current() {
    SC_ASSERT(g_current != nullptr, "no PreferenceStore is set as the game's store");
    return *g_current;
}

PreferenceStore* PreferenceStore::currentIfSet() { return g_current; }

// Takes no ownership, so the store has to outlive its use through current(); null unsets it.
void PreferenceStore::setCurrent(PreferenceStore* store) { g_current = store; }

}  // namespace sc
