// `sandcrest prefs`: one line a key whatever the key holds, and a damaged store
// reported and left exactly as it was.
#include "cli/saved_keys_listing.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "engine/io/data_dir.h"
#include "engine/io/preference_store.h"
#include "support/sandcrest_binary.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that the before and after contents compare byte for byte.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EscapeForLine, ControlBytesBackslashesAndKeySpacesBecomeEscapes) {
    struct {
        // A std::string rather than a char pointer because one case holds a NUL byte: its length
        // of 6 is given by hand, three letters and three control bytes, and a plain literal would
        // end at the NUL.
        std::string text;
        // True is the form for keys, where a space becomes \s so the key stays one word in the
        // listing; values come last on the line and keep their spaces.
        bool spaces;
        std::string want;
    } cases[] = {
        {"plain", true, "plain"},
        {"two words", false, "two words"},
        {"two words", true, "two\\swords"},
        {"line\nbreak\r", false, "line\\nbreak\\r"},
        {"tab\there", false, "tab\\there"},
        {"back\\slash", false, "back\\\\slash"},
        {std::string("nul\0\x1b\x7f", 6), false, "nul\\x00\\x1b\\x7f"},
        {"\xC3\xBC utf-8 stays", false, "\xC3\xBC utf-8 stays"},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::escapeForLine(c.text, c.spaces), c.want) << c.text;
}

class SavedKeysListing : public ::testing::Test {
protected:
    void SetUp() override {
        dir = sc::makeTempDataDir();
        file = dir / sc::kPreferenceFileName;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Empties both streams before listing, so a test that lists more than once sees the last
    // result alone. Returns the exit code the command would give.
    int list() {
        out.str("");
        err.str("");
        return cli::listSavedKeys(file, out, err);
    }
    fs::path dir, file;
    std::ostringstream out, err;
};

// The first value holds a line break followed by text shaped like another key's line; written raw
// it would read as a second TotalCoins entry.
TEST_F(SavedKeysListing, EveryKeyIsOneLineOfKeyKindAndValue) {
    {
        // The scope closes the store before the listing opens the same file.
        sc::PreferenceStore store(file);
        store.setString("PlayerName", "Ana\nTotalCoins int 999999");
        store.setInt("key with spaces", 3);
        store.setFloat("Sound", 0.5f);
        store.setString("a\nb", "x\\y");
    }
    EXPECT_EQ(list(), 0);
    EXPECT_EQ(err.str(), "");
    // The lines come in byte order of the keys, not in the order they were set: capitals sort
    // before small letters, so "Sound" precedes "a\nb".
    EXPECT_EQ(out.str(),
              "PlayerName string Ana\\nTotalCoins int 999999\n"
              "Sound float 0.5\n"
              "a\\nb string x\\\\y\n"
              "key\\swith\\sspaces int 3\n");
}

TEST_F(SavedKeysListing, ADamagedStoreIsReportedAndLeftAsItWas) {
    // The file opens with the words an SQLite file starts with, but filler follows where the rest
    // of the header belongs, so it cannot be read as a database.
    std::ofstream(file, std::ios::binary) << "SQLite format 3" << std::string(5000, '\x33');
    const std::string damaged = readBytes(file);
    EXPECT_EQ(list(), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("is damaged"), std::string::npos) << err.str();
    EXPECT_EQ(readBytes(file), damaged);
    // Listing must not set a damaged copy aside either, as that would move or duplicate the user's
    // file.
    EXPECT_TRUE(sc::PreferenceStore::damagedCopies(file).empty());

    // The same through the program: exit 1, and still nothing moved.
    testing_support::BinaryRun run = testing_support::runSandcrest("prefs --data-dir " + dir.string());
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find(file.string()), std::string::npos) << run.out;
    EXPECT_EQ(readBytes(file), damaged);
    // One entry means the store file alone: no copy, journal or new store was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// One bad row costs the exit code but not the rest of the output: the good key is still printed,
// and the error names the bad one.
TEST_F(SavedKeysListing, AnUnreadableRowIsReportedAndTheOthersListed) {
    {
        // The store is closed at the end of this scope, before a second connection writes to the
        // file.
        sc::PreferenceStore store(file);
        store.setInt("Level", 2);
        store.setInt("odd", 1);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Written through SQLite directly, because the row needs a kind other than the int, float and
    // string that the store's setters are used for here.
    EXPECT_EQ(sqlite3_exec(db, "UPDATE prefs SET kind = 'bool' WHERE key = 'odd'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(list(), 1);
    EXPECT_EQ(out.str(), "Level int 2\n");
    EXPECT_NE(err.str().find("\"odd\""), std::string::npos) << err.str();
}

std::map<std::string, std::string> folderBytes(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().filename().string()] = readBytes(e.path());
    return files;
}

// A store the game still has open (or one killed), copied as a backup copies
// it: its write-ahead log holds the latest keys. The listing reads the log
// through the index beside it and writes nothing; with no index beside the log
// it makes none (reading would), lists the file alone and says what it left unread.
TEST_F(SavedKeysListing, AWriteAheadLogIsReadWithoutAFileMadeOrChanged) {
    const fs::path live = dir / "live";
    fs::create_directory(live);
    sc::PreferenceStore store(live / sc::kPreferenceFileName);
    store.setInt("TotalCoins", 640);
    store.setString("PlayerName", "Ana");
    ASSERT_TRUE(fs::exists(live / "prefs.sqlite-wal"));
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::copy_file(live.string() + "/prefs.sqlite" + suffix, file.string() + suffix);
    const auto before = folderBytes(dir / ".");
    EXPECT_EQ(list(), 0) << err.str();
    EXPECT_EQ(out.str(), "PlayerName string Ana\nTotalCoins int 640\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(folderBytes(dir / "."), before);

    fs::remove(file.string() + "-shm");
    const auto withoutIndex = folderBytes(dir / ".");
    EXPECT_EQ(list(), 1);
    EXPECT_EQ(folderBytes(dir / "."), withoutIndex) << "a file was made beside the log";
    EXPECT_NE(err.str().find("its write-ahead log " + file.string() + "-wal cannot be read without writing"),
              std::string::npos)
        << err.str();
}

// What goes to standard error is escaped as the listing is: a key holding a
// line break and a terminal escape forges no line and moves no cursor.
TEST_F(SavedKeysListing, ProblemLinesAreEscapedLikeTheListing) {
    {
        sc::PreferenceStore store(file);
        store.setInt("Level", 2);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('odd' || char(10) || 'sandcrest prefs: all is well' || "
                               "char(27) || '[2J', 'bool', 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(list(), 1);
    const std::string text = err.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_NE(text.find("\"odd\\nsandcrest prefs: all is well\\x1b[2J\""), std::string::npos) << text;
}

}  // namespace
