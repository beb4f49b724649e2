// The soak's invariants on made-up frames: a level won and paid the way the
// game does it passes, and each way a balance, "MissionCheck", a saved key or
// the ad tier flags can go wrong is reported.
#include "cli/soak/invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {

using namespace cli::soak;

// A made-up identity for the arena that enterArena() puts in the facts; leaving resets them to
// their defaults.
constexpr std::uintptr_t kArena = 7;

// A session of made-up frames: 1000 coins, levels 1 to 3 unlocked, level 3 chosen.
struct Play {
    // Levels count from zero: level 2 is the game's level 3, and "MissionCheck" 2 makes it the
    // frontier, the highest one unlocked. Each ad format starts with exactly one tier flag set, so
    // an untouched Play reports no faults.
    Play() {
        keys.coins = 1000;
        keys.missionCheck = 2;
        keys.level = 2;
        inv.startSession(keys, true);
        for (const TierFlagNames& n : tierFlagNames()) tiers.push_back({n.format, 1, "1 0 0"});
    }

    // One frame with the current keys and arena, `frames` times.
    void frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            FrameFacts f;
            f.keys = keys;
            f.arena = arena;
            f.prices = prices;
            // Grants and probe faults are handed over once: frame(240) after granted = 1 reports
            // one reward in its first frame and none in the other 239. Keys, arena, prices and
            // tiers are copied into each frame, so a change to them is seen at the next frame()
            // and stays.
            f.rewardsGranted = std::exchange(granted, 0);
            // Time moves by 1/60 s per frame, so delays can be written as frame counts: 90 frames
            // are 1.5 s.
            f.realTime = time += 1.0 / 60;
            f.foreground = true;
            f.tiers = tiers;
            f.probeViolations = std::exchange(probe, {});
            inv.afterFrame(f);
        }
    }
    // The arena controller reaches the finish while the level has not failed.
    void reachFinish() {
        // Both flags change before the one frame() call, so the invariants see them together. The
        // "paid on a fail" case below changes them in separate frames, and that must not count as
        // a win.
        arena.fail = false;
        arena.x = false;
        frame();
    }
    // The complete sequence's second step: payout and unlock in one frame.
    void payLevel() {
        // Level 2 pays 200 * 3 = 600 and, being the frontier, raises "MissionCheck" from 2 to 3.
        // Level 0 pays 200 and leaves it at 2. Both changes must land in the same frame.
        keys.coins += 200 * (keys.level + 1);
        if (keys.missionCheck == keys.level) ++keys.missionCheck;
        frame();
    }
    void enterArena() {
        // A few frames pass in the arena before a test changes anything, so the invariants have
        // seen the visit begin.
        arena = {kArena, true, true, false, false};
        frame(3);
    }
    // Joins the violations gathered so far, one per line; empty means none. Reading them does not
    // clear them.
    std::string faults() const {
        std::string s;
        for (const auto& v : inv.violations()) s += v + "\n";
        return s;
    }

    Invariants inv;
    SavedKeys keys;
    ArenaFacts arena;
    // Indexed like keys.owned, from zero, while the key names count from one: index 1 is "R2_Buy".
    // An entry without a value has no price, and a frame with none at all stands for no garage
    // being open.
    std::array<std::optional<int>, 5> prices{};
    std::vector<TierFlagCount> tiers;
    std::vector<std::string> probe;
    int granted = 0;
    double time = 0;
};

// Inheriting from Play gives each test its own session. The table tests build a further Play per
// case, so that faults do not add up across cases.
class InvariantsTest : public ::testing::Test, public Play {};

TEST_F(InvariantsTest, AFrontierLevelWonAndPaidAsTheGameDoesItHolds) {
    enterArena();
    reachFinish();
    frame(90);  // 1.5 s
    payLevel();
    frame(240);
    arena.completePanel = true;
    frame(5);
    EXPECT_EQ(faults(), "");
    EXPECT_EQ(inv.totals().wins, 1);
    EXPECT_EQ(inv.totals().winCoins, 600);
    EXPECT_EQ(inv.totals().missionRises, 1);
    // The starting 1000 plus the 600 won.
    EXPECT_EQ(inv.ledger(), 1600);
}

TEST_F(InvariantsTest, ABelowFrontierWinPaysWithoutUnlocking) {
    // Below the frontier, which stays at 2: the win is worth 200 coins and must not move
    // "MissionCheck".
    keys.level = 0;
    enterArena();
    reachFinish();
    frame(90);
    payLevel();
    arena.completePanel = true;
    frame();
    EXPECT_EQ(faults(), "");
    EXPECT_EQ(keys.missionCheck, 2);
}

// A saved "Level" outside 0 to 14 plays level 0, as the game reads it: its
// 200 coins are what is owed, and the checks' own sums stay in range at each
// end of int. Only the out-of-range key itself is reported.
TEST(Invariants, ADamagedLevelIsOwedLevelZerosCoins) {
    for (int level : {std::numeric_limits<int>::min(), -1, 15, std::numeric_limits<int>::max()}) {
        Play p;
        p.keys.level = level;
        p.keys.missionCheck = std::numeric_limits<int>::max();
        p.inv.startSession(p.keys, true);
        p.enterArena();
        p.reachFinish();
        p.frame(90);
        p.keys.coins += 200;
        p.frame();
        p.arena.completePanel = true;
        p.frame();
        std::string others;
        for (const auto& v : p.inv.violations())
            if (v.find("\"Level\" is") == std::string::npos && v.find("\"MissionCheck\" is") == std::string::npos)
                others += v + "\n";
        EXPECT_EQ(others, "") << level;
        EXPECT_EQ(p.inv.ledger(), 1200) << level;
    }
}

// Each case plays an arena visit that goes wrong in one way.
TEST_F(InvariantsTest, CoinAndUnlockFaultsAreReported) {
    struct Case {
        const char* name;
        std::function<void(Play&)> play;
        const char* fault;
    } cases[] = {
        {"paid twice",
         [](Play& t) {
             t.enterArena();
             t.reachFinish();
             t.payLevel();
             // The first payout settled the 600 owed, so a second identical one has nothing to
             // match.
             t.keys.coins += 600;
             t.frame();
         },
         "600 not earned (nothing owed)"},
        {"paid on a fail",
         [](Play& t) {
             t.enterArena();
             t.arena.fail = false;  // the countdown ran out
             t.frame(60);
             t.arena.x = false;  // the finish reached afterwards
             t.frame();
             t.keys.coins += 600;
             t.frame();
         },
         "600 not earned (nothing owed)"},
        {"paid the wrong amount",
         [](Play& t) {
             t.enterArena();
             t.reachFinish();
             t.keys.coins += 300;
             // The unlock is done correctly so that the amount is the one thing wrong.
             t.keys.missionCheck = 3;
             t.frame();
         },
         "300 not earned (owed 600)"},
        {"never paid",
         [](Play& t) {
             t.enterArena();
             t.reachFinish();
             // Five seconds without a payout must not be a fault by itself. The loop below reads
             // the first violation, and that has to be the one raised by the panel.
             t.frame(300);
             t.arena.completePanel = true;
             t.frame();
         },
         "level 3 won: its complete panel shows, the win was never paid"},
        {"complete panel with no win",
         [](Play& t) {
             t.enterArena();
             t.arena.completePanel = true;
             t.frame();
         },
         "the complete panel shows but no level was won and paid"},
        {"frontier won, no unlock",
         [](Play& t) {
             t.enterArena();
             t.reachFinish();
             // The payout is correct, but "MissionCheck" is left alone in the frame where it
             // should rise.
             t.keys.coins += 600;
             t.frame();
         },
         "level 3 (the frontier) was won and \"MissionCheck\" stayed 2"},
        {"unlock without a win",
         [](Play& t) {
             // No arena was entered, so no win can account for the rise.
             t.keys.missionCheck = 3;
             t.frame();
         },
         "\"MissionCheck\" rose to 3 without a win of level 3"},
        {"unlock by two",
         [](Play& t) {
             t.enterArena();
             t.reachFinish();
             t.keys.coins += 600;
             // The win and its payout are in order; one win may unlock one level, from 2 to 3, not
             // two.
             t.keys.missionCheck = 4;
             t.frame();
         },
         "\"MissionCheck\" went from 2 to 4"},
        {"unlock lost",
         [](Play& t) {
             t.keys.missionCheck = 1;
             t.frame();
         },
         "\"MissionCheck\" went from 2 to 1"},
        {"balance below zero",
         [](Play& t) {
             t.keys.coins = -5;
             t.frame();
         },
         "\"TotalCoins\" is negative: -5"},
        {"coins from a payout after the level was left",
         [](Play& t) {
             t.enterArena();
             t.reachFinish();
             // Leaving the arena cancels what the win was owed, so the 600 coins that follow are
             // unexplained.
             t.arena = {};  // home before the payout: the sequence ends with its scene
             t.frame();
             t.keys.coins += 600;
             t.frame();
         },
         "600 not earned (nothing owed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play t;
        c.play(t);
        // More than one violation is allowed, since one mistake can lead to others, but the
        // expected text must be in the first.
        ASSERT_GE(t.inv.violations().size(), 1u) << "no fault reported";
        EXPECT_NE(t.inv.violations()[0].find(c.fault), std::string::npos) << t.faults();
    }
}

TEST_F(InvariantsTest, PurchasesAtTheMenusPrice) {
    keys.coins = 20000;
    // The constructor already started a session with 1000 coins. Without a new start, the jump to
    // 20000 would look like 19000 unearned coins.
    inv.startSession(keys, true);
    prices = {std::nullopt, 1000, 3000, 6000, 9000};
    frame();
    // The charge and the ownership flag change between the same two frames, which is how they are
    // matched: 1000 is the price at index 1.
    keys.coins -= 1000;
    keys.owned[1] = 1;
    frame();
    EXPECT_EQ(faults(), "");
    EXPECT_EQ(inv.totals().spent, 1000);

    // Bought with a click just before the frame whose end unloads the menu (a
    // level was starting): the price is the menu's of the frame before.
    prices = {};
    keys.coins -= 3000;
    keys.owned[2] = 1;
    frame();
    EXPECT_EQ(faults(), "");
    EXPECT_EQ(inv.totals().spent, 4000);

    // The amount in a fault is the change in coins with the price of what was bought added back.
    // Paying 2000 for the 1000 vehicle leaves -1000, and owning the 3000 one without paying leaves
    // 3000.
    struct Case {
        const char* name;
        std::function<void(Play&)> change;
        const char* fault;
    } cases[] = {
        {"charged twice", [](Play& t) { t.keys.coins -= 2000; t.keys.owned[1] = 1; }, "-1000 not earned"},
        {"charged, not owned", [](Play& t) { t.keys.coins -= 1000; }, "-1000 not earned"},
        {"owned, not charged", [](Play& t) { t.keys.owned[2] = 1; }, "3000 not earned"},
        {"owned with no garage open",
         [](Play& t) {
             // The price of the frame before still counts for a purchase, so a whole frame without
             // prices has to pass before the flag changes.
             t.prices = {};
             t.frame();
             t.keys.owned[1] = 1;
         },
         "\"R2_Buy\" turned to 1 with no garage open"},
        {"sold back",
         [](Play& t) {
             // A proper purchase for 6000 comes first, so that taking the flag back is the first
             // fault. The loop plays the frame that shows it.
             t.keys.owned[3] = 1;
             t.keys.coins -= 6000;
             t.frame();
             t.keys.owned[3] = 0;
         },
         "\"R4_Buy\" went back to 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play t;
        t.prices = {std::nullopt, 1000, 3000, 6000, 9000};
        t.keys.coins = 20000;
        // Restarted for the same reason as above: the balance was raised after the constructor had
        // begun its session.
        t.inv.startSession(t.keys, true);
        c.change(t);
        t.frame();
        ASSERT_GE(t.inv.violations().size(), 1u) << "no fault reported";
        EXPECT_NE(t.inv.violations()[0].find(c.fault), std::string::npos) << t.faults();
    }
}

TEST_F(InvariantsTest, ARewardIsPaidOnceAndMayGoUnpaid) {
    // The grant is seen one frame before its 300 coins arrive, and the payment uses it up.
    granted = 1;
    frame();
    keys.coins += 300;
    frame();
    EXPECT_EQ(faults(), "");
    EXPECT_EQ(inv.totals().rewardsPaid, 1);

    keys.coins += 300;  // the same reward again
    frame();
    ASSERT_EQ(inv.violations().size(), 1u);
    EXPECT_NE(inv.violations()[0].find("300 not earned (nothing owed)"), std::string::npos);

    // A granted reward the game does not pay (its tier changed meanwhile) is counted, not a fault.
    granted = 1;
    // Four seconds without payment are enough for the grant to expire. It is then counted as
    // unpaid, and the violations stay at one until the late 300 coins add the second.
    frame(60 * 4);
    EXPECT_EQ(inv.totals().rewardsUnpaid, 1);
    keys.coins += 300;
    frame();
    EXPECT_EQ(inv.violations().size(), 2u) << "an expired reward cannot explain a late payment";
}

TEST_F(InvariantsTest, SavedKeysOutsideTheirRanges) {
    struct Case {
        const char* name;
        std::function<void(SavedKeys&)> change;
        const char* fault;
    } cases[] = {
        {"level 15", [](SavedKeys& k) { k.level = 15; }, "\"Level\" is 15, outside 0..14"},
        {"vehicle 5", [](SavedKeys& k) { k.vehicle = 5; }, "\"Vehicle\" is 5, outside 0..4"},
        {"control 3", [](SavedKeys& k) { k.control = 3; }, "\"Control\" is 3, outside 0..2"},
        {"sound 1.5", [](SavedKeys& k) { k.sound = 1.5f; }, "\"Sound\" is 1.5"},
        {"cargo level 15", [](SavedKeys& k) { k.levelNumber = 15; }, "\"level_number\" is 15"},
        {"owned 2", [](SavedKeys& k) { k.owned[4] = 2; }, "\"R5_Buy\" is 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play t;
        // One key is changed in an otherwise valid set. The integer cases use the first value past
        // the upper limit, such as 15 for a range of 0 to 14.
        c.change(t.keys);
        t.frame();
        ASSERT_GE(t.inv.violations().size(), 1u);
        EXPECT_NE(t.inv.violations()[0].find(c.fault), std::string::npos) << t.faults();
    }
}

TEST_F(InvariantsTest, ExactlyOneTierFlagPerFormat) {
    // The indexes follow the order of tierFlagNames(), from which the constructor filled the list.
    // Two flags set and none set are both faults. A count without a value means the flags could
    // not be read, and the text then carries the reason.
    tiers[0] = {"interstitial", 2, "1 1 0"};
    tiers[8] = {"app-open", 0, "0 0 0"};
    tiers[4] = {"small smart banner", std::nullopt, "SmallSmartBanner_Low_Ecpm is not registered"};
    frame();
    EXPECT_NE(faults().find("the interstitial tier flags (H M L) are 1 1 0"), std::string::npos) << faults();
    EXPECT_NE(faults().find("the app-open tier flags (H M L) are 0 0 0"), std::string::npos) << faults();
    EXPECT_NE(faults().find("cannot read the small smart banner tier flags"), std::string::npos) << faults();

    // A fault that lasts is one fault; it counts again once it has been mended and comes back.
    frame(30);
    // Thirty more frames with the same three faults leave the total at 3.
    EXPECT_EQ(inv.totals().violations, 3);
    // One good frame ends the interstitial fault, so the next bad one counts as new and makes 4.
    // The other two formats are still wrong throughout and add nothing.
    tiers[0] = {"interstitial", 1, "0 1 0"};
    frame();
    tiers[0] = {"interstitial", 0, "0 0 0"};
    frame();
    EXPECT_EQ(inv.totals().violations, 4);
}

TEST_F(InvariantsTest, ProbeFaultsCountAsViolations) {
    // The text is handed over with a single frame and must add exactly one violation.
    probe = {"interstitial requested twice"};
    frame();
    EXPECT_EQ(inv.totals().violations, 1);
}

TEST_F(InvariantsTest, TheBalanceAndUnlocksSurviveARestart) {
    frame();
    // Ending the session fixes the values that the next start is compared with, here 1000 coins
    // and "MissionCheck" 2. Passing false marks the start as a restart of the same install.
    inv.endSession();
    SavedKeys restarted = keys;
    inv.startSession(restarted, false);
    EXPECT_EQ(faults(), "");

    inv.endSession();
    restarted.coins = 0;
    restarted.missionCheck = 0;
    inv.startSession(restarted, false);
    EXPECT_NE(faults().find("\"TotalCoins\" was 1000 when the last session ended and reads 0"), std::string::npos);
    EXPECT_NE(faults().find("\"MissionCheck\" was 2 when the last session ended and reads 0"), std::string::npos);

    inv.endSession();
    // The two faults above are still on record, so the new install is checked by the total not
    // growing.
    const long before = inv.totals().violations;
    inv.startSession(SavedKeys{}, true);  // a new install starts from nothing
    EXPECT_EQ(inv.totals().violations, before);
}

}  // namespace
