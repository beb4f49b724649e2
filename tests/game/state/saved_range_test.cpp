// Saved indexes: a value in range reads as stored; one outside reads as 0 with one
// warning naming the reader, and the save itself is left alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "game/state/saved_range.h"
#include "support/game_fixture.h"

namespace {

class SavedRangeTest : public testing_support::GameFixture {
protected:
    std::vector<std::string> warnings(std::size_t from) {
        std::vector<std::string> out;
        for (auto& l : sc::Log::since(from))
            if (l.level == sc::LogLevel::Warning) out.push_back(l.text);
        return out;
    }
};

TEST_F(SavedRangeTest, EachEndOfTheRangeReadsAsStoredAndOnePastItAsZero) {
    struct Case {
        int stored, count, read;
    };
    const Case cases[] = {{0, 5, 0}, {4, 5, 4}, {5, 5, 0}, {-1, 5, 0}, {14, 15, 14}, {15, 15, 0}, {-2147483647 - 1, 5, 0}};
    for (const Case& c : cases) {
        prefs().setInt("Vehicle", c.stored);
        const std::size_t mark = sc::Log::size();
        EXPECT_EQ(saved::index("Vehicle", c.count, "Garage"), c.read) << c.stored << " of " << c.count;
        EXPECT_EQ(warnings(mark).size(), c.stored == c.read ? 0u : 1u) << c.stored << " of " << c.count;
        EXPECT_EQ(prefs().getInt("Vehicle"), c.stored) << "the save is left as it is";
    }
}

TEST_F(SavedRangeTest, TheWarningNamesTheReaderTheKeyAndTheValue) {
    prefs().setInt("Level", 99);
    const std::size_t mark = sc::Log::size();
    EXPECT_EQ(saved::index("Level", saved::kArenaLevels, "PauseGame"), 0);
    EXPECT_EQ(warnings(mark), std::vector<std::string>{
                                  "PauseGame: the saved \"Level\" 99 is not 0 to 14 (a damaged save); 0 is used"});
    // A key never saved reads as 0, which is in range, and says nothing.
    const std::size_t quiet = sc::Log::size();
    EXPECT_EQ(saved::index("NeverSaved", 3, "Reader"), 0);
    EXPECT_TRUE(warnings(quiet).empty());
}

}  // namespace
