// The crash test's journal: lines survive any key or value, and the replay
// tells a store that lost a write from one killed in the middle of its last.
#include "cli/soak/write_journal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/io/data_dir.h"

namespace {

using namespace cli::soak;

TEST(WriteJournal, LinesRoundTripAnyKeyAndValue) {
    // The texts hold the characters the line format itself uses: tab between fields, newline at
    // the end, backslash for escapes. The last piece of the long one is a backslash followed by
    // the letter t, which must come back as those two characters and not as a tab.
    const Entry cases[] = {
        {"TotalCoins", Kind::Int, "-2147483648"},
        {"Sound", Kind::Float, "0.35"},
        {"PlayerName", Kind::String, ""},
        {"PlayerName", Kind::String, "tab\there, new\nline, cr\r, back\\slash \\t"},
        {"key with\ttab", Kind::String, "\xf0\x9f\x99\x82"},
    };
    for (const Entry& e : cases) {
        SCOPED_TRACE(e.text);
        const std::string line = journalLine(e);
        ASSERT_EQ(line.back(), '\n');
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line per write";
        // The parser takes a line without its newline, so the terminator is cut off first.
        auto back = parseJournalLine(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->key, e.key);
        EXPECT_EQ(back->kind, e.kind);
        EXPECT_EQ(back->text, e.text);
    }
    // In turn: an empty line, an unknown kind, a missing value, a field too many, an unknown first
    // field, and a backslash before a letter that is no escape.
    for (const char* bad : {"", "W\tx\tk\tv", "W\ti\tk", "W\ti\tk\tv\textra", "X\ti\tk\t1", "W\ts\tk\tbad\\escape"})
        EXPECT_FALSE(parseJournalLine(bad)) << bad;
}

class Replay : public ::testing::Test {
protected:
    // Level is absent here, so the journal both adds a key and changes one.
    StoredKeys before{{"TotalCoins", {Kind::Int, "100"}}, {"Sound", {Kind::Float, "1"}}};
    // TotalCoins is written twice, so its last write has a journaled value to fall back on: 300,
    // not the 100 from before the run.
    std::string journal = journalLine({"TotalCoins", Kind::Int, "300"}) + journalLine({"Level", Kind::Int, "4"}) +
                          journalLine({"TotalCoins", Kind::Int, "1200"});
    // Works on a copy, so before stays as it was. A key given here replaces the stored one or is
    // added; a key left out keeps its old value.
    StoredKeys with(std::initializer_list<std::pair<const std::string, std::pair<Kind, std::string>>> changes) {
        StoredKeys k = before;
        for (const auto& [key, v] : changes) k[key] = v;
        return k;
    }
};

TEST_F(Replay, TheLastWriteMayOrMayNotHaveLanded) {
    // The last line is complete but nothing follows it, so the write of 1200 may have been cut
    // off. Both 1200 and the earlier 300 are accepted, while Level, with a line after it, has to
    // be there.
    JournalReplay r = replayJournal(before, journal);
    EXPECT_EQ(r.lines, 3);
    ASSERT_TRUE(r.inFlight);
    EXPECT_EQ(r.inFlight->text, "1200");
    EXPECT_EQ(compareWithJournal(r, with({{"TotalCoins", {Kind::Int, "1200"}}, {"Level", {Kind::Int, "4"}}})), "");
    EXPECT_EQ(compareWithJournal(r, with({{"TotalCoins", {Kind::Int, "300"}}, {"Level", {Kind::Int, "4"}}})), "");
}

TEST_F(Replay, AnEarlierWriteMissingIsALoss) {
    JournalReplay r = replayJournal(before, journal);
    // None of these can come from losing only the write in flight. In the third, TotalCoins is
    // still 100, which is neither 300 nor 1200.
    struct {
        const char* name;
        StoredKeys store;
    } lost[] = {
        {"the level write", with({{"TotalCoins", {Kind::Int, "1200"}}})},
        {"every write", before},
        {"the first write and the last", with({{"Level", {Kind::Int, "4"}}})},
        {"a key no one wrote", with({{"TotalCoins", {Kind::Int, "1200"}}, {"Level", {Kind::Int, "4"}}, {"x", {Kind::Int, "1"}}})},
        {"a kind changed", with({{"TotalCoins", {Kind::Float, "1200"}}, {"Level", {Kind::Int, "4"}}})},
    };
    for (const auto& c : lost) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(compareWithJournal(r, c.store), "");
    }
}

TEST_F(Replay, ATornLastLineNeverStarted) {
    // There is no newline at the end, so the fourth line counts as torn and its write as not
    // begun. That makes 1200 certain and leaves nothing in flight.
    const std::string torn = journal + "W\ti\tMissionCh";
    JournalReplay r = replayJournal(before, torn);
    EXPECT_TRUE(r.torn);
    EXPECT_FALSE(r.inFlight);
    const StoredKeys all = with({{"TotalCoins", {Kind::Int, "1200"}}, {"Level", {Kind::Int, "4"}}});
    EXPECT_EQ(compareWithJournal(r, all), "");
    // With a line after it, the last complete write had returned: it must be there.
    EXPECT_NE(compareWithJournal(r, with({{"TotalCoins", {Kind::Int, "300"}}, {"Level", {Kind::Int, "4"}}})), "");
}

TEST_F(Replay, ALineThatDoesNotParseIsReported) {
    // Lines are counted from 1, and the three good ones come first.
    JournalReplay r = replayJournal(before, journal + "garbage\n");
    EXPECT_NE(r.error.find("journal line 4 does not parse"), std::string::npos);
    EXPECT_NE(compareWithJournal(r, before), "");
}

// The journal is fed by the store itself: every write, in the text all() gives.
TEST(WriteJournal, TheStoreAnnouncesEachWrite) {
    namespace fs = std::filesystem;
    const fs::path dir = sc::makeTempDataDir();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Set before the store exists, so that its first write is already in the pipe.
    startWriteJournal(fds[1]);
    // Declared outside the block because the store is gone by the time of the comparison.
    StoredKeys after;
    {
        sc::PreferenceStore store(dir / sc::kPreferenceFileName);
        store.setInt("TotalCoins", 5);
        store.setFloat("Sound", 0.1f);
        store.setString("PlayerName", "a\tb");
        store.setInt("TotalCoins", 6);
        after = toStoredKeys(store.all());
    }
    // The journal is switched off before its descriptor is closed, so no later store writes to a
    // closed one.
    startWriteJournal(-1);
    ::close(fds[1]);
    std::string bytes;
    char buffer[512];
    // The loop ends when read returns 0, which a pipe gives only once its write end is closed;
    // with that end still open this would block. Reading after all the writes works because four
    // short lines fit in the pipe.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    fs::remove_all(dir);

    JournalReplay r = replayJournal({}, bytes);
    EXPECT_EQ(r.lines, 4);
    ASSERT_TRUE(r.inFlight);
    // The last write, TotalCoins = 6, is in flight, so the certain keys still say 5. Laying it on
    // top gives what the store held at the end.
    StoredKeys replayed = r.certain;
    replayed[r.inFlight->key] = {r.inFlight->kind, r.inFlight->text};
    EXPECT_EQ(replayed, after);
}

TEST(WriteJournal, OnlyADescriptorOpenForWritingPastStandardErrorCarriesIt) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_EQ(journalFdProblem(fds[1]), std::nullopt);
    EXPECT_EQ(journalFdProblem(fds[0]), "descriptor " + std::to_string(fds[0]) + " is not open for writing");
    ::close(fds[0]);
    ::close(fds[1]);
    // The number is kept after the close and nothing is opened in between, so it still names a
    // closed descriptor.
    EXPECT_EQ(journalFdProblem(fds[1]), "descriptor " + std::to_string(fds[1]) + " is not open");
    // The standard streams are refused even when they are open for writing.
    for (int fd : {0, 1, 2}) EXPECT_NE(journalFdProblem(fd), std::nullopt) << fd;
}

}  // namespace
