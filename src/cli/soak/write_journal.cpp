/*
 * Turns saved-key writes into journal lines and, after a kill, turns the received bytes back into
 * the keys the store should hold. startWriteJournal registers an observer that sends journalLine's
 * text to a descriptor. On the reading side replayJournal splits and parses the bytes and holds
 * back the last complete line, and compareWithJournal accepts the store with or without that line.
 * This relies on the observer being called before the database write starts.
 */
#include "cli/soak/write_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace cli::soak {

namespace {

// Indexed by the numeric value of Kind, so the order must follow Int, Float, String.
// parseJournalLine maps the same letters back by name and has to agree.
constexpr char kKindLetters[] = {'i', 'f', 's'};

// Leaves no raw tab or newline in a field, which lets the parser split on tabs and the replay on
// newlines. The backslash is escaped too, or a backslash followed by t in a value would come back
// as a tab.
std::string escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, so the text is malformed.
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call normally takes the whole line; the loop is there for a partial write, which
        // goes on from the first unsent byte.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the reader is gone: the journal ends here
        done += static_cast<std::size_t>(n);
    }
}

void applyWrite(StoredKeys& keys, const Entry& e) { keys[e.key] = {e.kind, e.text}; }

std::string show(const StoredKeys& keys, const std::string& key) {
    auto it = keys.find(key);
    if (it == keys.end()) return "absent";
    return std::string(1, kKindLetters[static_cast<int>(it->second.first)]) + " \"" + it->second.second + "\"";
}

// The keys whose value differs, at most a few of them.
std::string differences(const StoredKeys& want, const StoredKeys& got) {
    std::string out;
    int shown = 0;
    auto note = [&](const std::string& key) {
        // Counts every difference but writes out only the first four: with six, the text ends in
        // "and 2 more".
        if (shown++ < 4) out += (out.empty() ? "" : "; ") + key + ": journal " + show(want, key) + ", store " + show(got, key);
    };
    for (const auto& [key, v] : want)
        if (auto it = got.find(key); it == got.end() || it->second != v) note(key);
    for (const auto& [key, v] : got)
        if (!want.count(key)) note(key);
    if (shown > 4) out += "; and " + std::to_string(shown - 4) + " more";
    return out;
}

}  // namespace

StoredKeys toStoredKeys(const std::vector<Entry>& entries) {
    StoredKeys out;
    for (const Entry& e : entries) applyWrite(out, e);
    return out;
}

std::string journalLine(const Entry& e) {
    return std::string("W\t") + kKindLetters[static_cast<int>(e.kind)] + '\t' + escape(e.key) + '\t' + escape(e.text) + '\n';
}

std::optional<Entry> parseJournalLine(std::string_view line) {
    if (line.size() < 4 || line[0] != 'W' || line[1] != '\t' || line[3] != '\t') return std::nullopt;
    Kind kind;
    if (line[2] == 'i') kind = Kind::Int;
    else if (line[2] == 'f') kind = Kind::Float;
    else if (line[2] == 's') kind = Kind::String;
    else return std::nullopt;
    std::string_view rest = line.substr(4);
    std::size_t tab = rest.find('\t');
    // Exactly one tab may remain, between key and value. An empty key or value still parses.
    if (tab == std::string_view::npos || rest.find('\t', tab + 1) != std::string_view::npos) return std::nullopt;
    auto key = unescape(rest.substr(0, tab));
    auto value = unescape(rest.substr(tab + 1));
    if (!key || !value) return std::nullopt;
    return Entry{*key, kind, *value};
}

std::optional<std::string> journalFdProblem(int fd) {
    if (fd >= 0 && fd <= 2) return "descriptors 0 to 2 are standard input, output and error";
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return "descriptor " + std::to_string(fd) + " is not open";
    // The access mode is a masked field, not a flag: O_RDONLY is 0 on Linux, so it has to be
    // compared after masking.
    if ((flags & O_ACCMODE) == O_RDONLY) return "descriptor " + std::to_string(fd) + " is not open for writing";
    return std::nullopt;
}

void startWriteJournal(int fd) {
    if (fd < 0) {
        sc::PreferenceStore::setWriteObserver({});
        return;
    }
    // fd is captured by value because the observer outlives this call.
    sc::PreferenceStore::setWriteObserver([fd](const Entry& e) { writeAll(fd, journalLine(e)); });
}

JournalReplay replayJournal(const StoredKeys& before, std::string_view bytes) {
    JournalReplay r;
    r.certain = before;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            r.torn = true;
            break;
        }
        auto e = parseJournalLine(bytes.substr(start, end - start));
        if (!e) {
            r.error = "journal line " + std::to_string(r.lines + 1) + " does not parse: \"" +
                      std::string(bytes.substr(start, end - start)) + "\"";
            return r;
        }
        ++r.lines;
        // A new line proves that the write before it had returned, so that one becomes certain and
        // the new one takes its place. After complete lines A, B, C, certain holds A and B, and C
        // is in flight; a torn D then makes C certain too.
        if (r.inFlight) applyWrite(r.certain, *r.inFlight);
        r.inFlight.emplace(std::move(*e));
        start = end + 1;
    }
    // A torn line never started, so the one before it had returned.
    if (r.torn && r.inFlight) {
        applyWrite(r.certain, *r.inFlight);
        r.inFlight.reset();
    }
    return r;
}

std::string compareWithJournal(const JournalReplay& replay, const StoredKeys& actual) {
    // After a parse error the replayed keys are incomplete, so the error is reported and nothing
    // is compared.
    if (!replay.error.empty()) return replay.error;
    if (actual == replay.certain) return {};
    if (replay.inFlight) {
        StoredKeys with = replay.certain;
        applyWrite(with, *replay.inFlight);
        if (actual == with) return {};
        return "the store matches neither the journal without its last write nor with it (" +
               differences(with, actual) + ")";
    }
    return "the store does not hold what the journal wrote (" + differences(replay.certain, actual) + ")";
}

}  // namespace cli::soak
