#include "game/analytics/firebase_setup.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/analytics/analytics_fixture.h"
#include "support/game_fixture.h"

namespace {

constexpr const char* kScene = R"({ "name": "T", "objects": [ { "name": "Firebase", "components": [ { "type": "FirebaseSetup" } ] } ] })";

using analytics_test::FirebaseSetupTest;

// ---------------------------------------------------------------- DebugLog

struct CapCase {
    const char* what;
    std::vector<std::string> lines;
    std::string expected;
};

// Builds long multi-byte texts, which the std::string fill constructor cannot do because it
// repeats a single char.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST_F(FirebaseSetupTest, LogTextKeepsWholeNewestLinesWithinTheCap) {
    const std::string emoji = "\xF0\x9F\x9A\x97";  // one code point, two UTF-16 units
    const std::string accent = "\xC3\xA9";         // one code point, one unit
    // The cap works out at 16382 UTF-16 units, counting each line's line feed. A line of 16381
    // plus its feed just fits, and 16382 plus its feed does not. "old" with its feed is 4 units
    // and 16378 b's with theirs are 16379, together 16383, so the old line goes. 8191 pairs are
    // 16382 units before the feed and are dropped, while 8190 pairs with the feed make 16381 and
    // stay.
    const CapCase cases[] = {
        {"a line of 16381 fits exactly with its line feed", {std::string(16381, 'a')}, std::string(16381, 'a') + "\n"},
        {"a line of 16382 is dropped whole", {std::string(16382, 'a')}, ""},
        {"a line longer than the cap is dropped whole", {std::string(20000, 'a')}, ""},
        {"a long line drops the older ones first", {"old", std::string(16378, 'b')}, std::string(16378, 'b') + "\n"},
        {"a too long line leaves nothing, not even the old lines", {"old", std::string(16382, 'b')}, ""},
        {"a later short line survives a dropped long one", {std::string(16382, 'b'), "new"}, "new\n"},
        {"surrogate pairs count twice: 8191 of them are 16382 units", {repeat(emoji, 8191)}, ""},
        {"8190 pairs and a line feed fit", {repeat(emoji, 8190)}, repeat(emoji, 8190) + "\n"},
        {"two-byte characters count once", {repeat(accent, 16381)}, repeat(accent, 16381) + "\n"},
        {"an empty line is kept as a line feed", {""}, "\n"},
    };
    for (const CapCase& c : cases) {
        // Loading the scene again gives each case a new component with an empty logText.
        loadSceneText(kScene);
        FirebaseSetup* f = setup();
        for (const auto& l : c.lines) f->DebugLog(l);
        // The size is compared first because it gives a short message; EXPECT_TRUE on the text
        // keeps a mismatch from printing two strings of over sixteen thousand characters.
        EXPECT_EQ(f->logText.size(), c.expected.size()) << c.what;
        EXPECT_TRUE(f->logText == c.expected) << c.what;
    }
}

TEST_F(FirebaseSetupTest, DebugLogWritesEveryLineToTheDebugLog) {
    loadSceneText(kScene);
    // One unit too long for logText once its line feed is added, which shows that the cap does not
    // hold lines back from the log.
    setup()->DebugLog(std::string(16382, 'z'));
    setup()->DebugLog("hello");
    EXPECT_TRUE(logged(sc::LogLevel::Info, std::string(16382, 'z'))) << "dropped from logText, but still logged";
    EXPECT_TRUE(logged(sc::LogLevel::Info, "hello"));
}

TEST(Utf16Length, CountsCodeUnits) {
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    // Bytes and units differ here: each accented letter is two bytes but one unit, so five bytes
    // count as 3. The three-byte sign below is also one unit, and the four-byte one is two, which
    // with the exclamation mark makes 3.
    EXPECT_EQ(utf16Length("\xC3\xA9t\xC3\xA9"), 3u);
    EXPECT_EQ(utf16Length("\xE2\x82\xAC"), 1u);
    EXPECT_EQ(utf16Length("\xF0\x9F\x9A\x97!"), 3u);
}

// ---------------------------------------------------------------- initialisation

TEST_F(FirebaseSetupTest, AvailableDependenciesTakeTheAppLater) {
    loadSceneText(kScene);
    runFrames(1);  // Start asks for the check
    FirebaseSetup* f = setup();
    EXPECT_FALSE(f->isFirebaseInitialized) << "nothing is known before the check completes";
    EXPECT_EQ(f->app, nullptr);
    // The extra tenth of a second carries the run past the moment the check answers.
    runSeconds(sc::SimAnalytics::kDefaultLatency + 0.1);
    EXPECT_TRUE(f->isFirebaseInitialized);
    EXPECT_EQ(f->app, session->analytics().DefaultInstance());
    EXPECT_EQ(f->logText, "Firebase Messaging Initialized\n");
    EXPECT_TRUE(logged(sc::LogLevel::Info, "Firebase Messaging Initialized"));
}

TEST_F(FirebaseSetupTest, FailedDependenciesLogOneErrorAndNeverRetry) {
    // Set before the scene loads, so the outcome is in place when Start asks for the check.
    session->analytics().setDependencyOutcome("UnavailableUpdating");
    loadSceneText(kScene);
    // Long enough for a repeated attempt to show up as a second error in the count below.
    runSeconds(3);
    FirebaseSetup* f = setup();
    EXPECT_FALSE(f->isFirebaseInitialized);
    EXPECT_EQ(f->app, nullptr);
    EXPECT_EQ(f->logText, "");
    // Errors from elsewhere are not filtered out: one with a different text fails the comparison,
    // and an additional one fails the count.
    int errors = 0;
    for (auto& l : sc::Log::since(0))
        if (l.level == sc::LogLevel::Error) {
            ++errors;
            EXPECT_EQ(l.text, "Could not resolve all Firebase dependencies: UnavailableUpdating");
        }
    EXPECT_EQ(errors, 1);
}

TEST_F(FirebaseSetupTest, ACheckCompletingAfterTheSceneIsGoneTouchesNothing) {
    loadSceneText(kScene);
    // One frame lets Start ask for the check while its answer is still outstanding.
    runFrames(1);
    // Replace the scene before the check's result arrives.
    loadSceneText(R"({ "name": "Other", "objects": [ { "name": "Empty" } ] })");
    // The answer falls due in this second, after the component that asked for it has gone with its
    // scene.
    runSeconds(1);
    EXPECT_FALSE(logged(sc::LogLevel::Info, "Firebase Messaging Initialized"));
}

// ---------------------------------------------------------------- MyLevelEvent

TEST_F(FirebaseSetupTest, MyLevelEventSendsSixEventsOnlineAndThreeOffline) {
    loadSceneText(kScene);
    setup()->MyLevelEvent();
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"level_start", "MyLevel{LevelTest1=1}", "GameStart",
                                                      "MyLevel{LevelTest1=1}", "GameStart", "level_start"}));

    engine().setInternetReachability(0);
    // The session keeps the events of the first call, so the offline ones are read from this point
    // on. They match the last three of the online list.
    std::size_t before = session->analytics().eventCount();
    setup()->MyLevelEvent();
    auto after = session->analytics().eventsSince(before);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].name, "MyLevel");
    EXPECT_EQ(after[1].name, "GameStart");
    EXPECT_EQ(after[2].name, "level_start");

    engine().setInternetReachability(1);  // carrier data counts as online
    before = session->analytics().eventCount();
    setup()->MyLevelEvent();
    EXPECT_EQ(session->analytics().eventCount() - before, 6u);
}

}  // namespace
