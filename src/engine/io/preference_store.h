#pragma once
// The saved keys: integers, floats and strings under string keys, kept in one
// SQLite database file in the data folder.
//
// What it promises:
// - A key holds one kind at a time; writing another kind replaces the value. A key
//   read with the wrong kind, or never written, reads as the fallback (0, 0.0, "").
// - Every write is one upsert, committed at once: a write that has returned
//   survives a crash of the process at any later moment.
// - Reads come from a cache loaded at open and updated by every write.
// - A damaged database file is moved aside (to "<name>.corrupt") and a fresh
//   store started; a file that cannot be opened at all leaves the store working
//   in memory for this run. Both are logged, neither stops the game.
// Game thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sc {

class PreferenceStore {
public:
    // Opens (creating if needed) the database file. On failure logs an error and
    // works in memory only (values still readable within the run).
    explicit PreferenceStore(const std::filesystem::path& file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int getInt(std::string_view key, int fallback = 0);
    float getFloat(std::string_view key, float fallback = 0.0f);
    std::string getString(std::string_view key, std::string_view fallback = {});
    void setInt(std::string_view key, int v);
    void setFloat(std::string_view key, float v);
    void setString(std::string_view key, std::string_view v);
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

    // "ok" when the database passes SQLite's integrity check; otherwise what the
    // check reported, or why there is no database.
    std::string integrityCheck();

    // The game's store. current() asserts when none is set; a store that is
    // destroyed while current unsets itself.
    static PreferenceStore& current();
    static void setCurrent(PreferenceStore* store);

private:
    using Value = std::variant<int, float, std::string>;  // index = Kind
    enum class OpenResult { Ok, Damaged, Failed };

    OpenResult open(std::string& why);
    OpenResult loadRows(std::string& why);
    void close();
    bool moveAside();
    int runCheck(const char* pragma, std::string& report);
    const Value* find(std::string_view key) const;
    static Entry entryOf(const std::string& key, const Value& value);
    void write(std::string_view key, Value value);
    void persist(std::string_view key, const Value& value);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // Ordered, so that all() comes out sorted; for the few dozen keys a game keeps
    // a lookup is a handful of short compares, and never degrades like a bucket chain.
    std::map<std::string, Value, std::less<>> cache_;
};

// The database file's name inside the data folder.
inline constexpr const char* kPreferenceFileName = "prefs.sqlite";

}  // namespace sc
