#pragma once
// The saved-keys journal of the crash test. The game process writes one line
// per saved-key write to a file descriptor (a pipe to the test process), just
// before the write goes to the database; the test process kills the game,
// replays the lines it received and compares them with what the store holds
// when it is opened again.
//
// What a journal proves: a line goes out before its write starts and the next
// line only after the write returned, so every complete line but the last is a
// write that had returned before the kill; the last complete line may or may not
// have reached the file, and a torn (unterminated) last line never started.
//
// Line format: "W\t<kind>\t<key>\t<value>\n", kind one of i, f, s; backslash,
// tab, newline and carriage return in the key or value are escaped as \\ \t \n \r.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/preference_store.h"

namespace cli::soak {

using Entry = sc::PreferenceStore::Entry;
using Kind = sc::PreferenceStore::Kind;
// Key -> kind and value text, as PreferenceStore::all() writes them.
using StoredKeys = std::map<std::string, std::pair<Kind, std::string>>;

StoredKeys toStoredKeys(const std::vector<Entry>& entries);
std::string journalLine(const Entry& e);
std::optional<Entry> parseJournalLine(std::string_view line);  // without its newline

// From now on every saved-key write of this process is written to `fd` with one
// write(2) each (atomic on a pipe for lines up to PIPE_BUF). -1 stops it.
void startWriteJournal(int fd);
// Why `fd` cannot carry the journal (standard input, output or error; not open;
// open for reading only), or nullopt when it can.
std::optional<std::string> journalFdProblem(int fd);

struct JournalReplay {
    StoredKeys certain;               // `before` with every write that had returned
    std::optional<Entry> inFlight;    // the last complete line: on disk or not
    long lines = 0;                   // complete lines read
    bool torn = false;                // the bytes ended inside a line
    std::string error;                // a line that does not parse
};
JournalReplay replayJournal(const StoredKeys& before, std::string_view bytes);

// Empty when `actual` is `certain`, or `certain` with the in-flight write;
// otherwise a description of the first differences.
std::string compareWithJournal(const JournalReplay& replay, const StoredKeys& actual);

}  // namespace cli::soak
