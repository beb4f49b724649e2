#pragma once
// The soak's invariants, checked after every frame of every session from facts
// the soak reads off the running game (FrameFacts). The checker itself touches
// nothing of the game, so its rules can be tested on made-up frames.
//
// The rules:
// - coins: "TotalCoins" is never negative and always equals the balance at the
//   session's start plus what was earned minus what was spent. Earnings are
//   recognised without looking at the balance: a level win (the arena controller's
//   finish reached while the level had not failed) owes 200 x ("Level" + 1) and
//   must be paid before its complete panel shows; a reward the ads stand-in paid
//   to the game may bring 300. Spending is a vehicle whose "R<n>_Buy" key turns
//   to 1, at the live menu's price. Any other change of the balance is a fault.
// - "MissionCheck" never goes down, rises by exactly one and only in the frame in
//   which the level whose index equals it is paid; it never passes 15. Winning
//   that level without the rise is a fault too.
// - saved keys stay in their ranges ("Level" 0-14, "Vehicle" 0-4, ...), and an
//   owned vehicle stays owned.
// - every ad format has exactly one tier flag set.
// - faults the ad request probe saw (see ad_request_probe.h).
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/soak/game_statics.h"

namespace cli::soak {

inline constexpr int kRewardCoins = 300;
inline constexpr int kLastMission = 15;
// A reward the game has not paid after this much foreground time counts as unpaid.
inline constexpr double kRewardPayWindow = 3.0;

struct SavedKeys {
    int coins = 0;
    int missionCheck = 0;
    int level = 0;
    int vehicle = 0;
    int control = 0;
    int driveSide = 0;
    int levelNumber = 0;
    float sound = 0;
    std::array<int, 5> owned{1, 0, 0, 0, 0};  // vehicle k: "R<k+1>_Buy"; vehicle 0 always
};

struct ArenaFacts {
    std::uintptr_t id = 0;  // the live arena controller, 0 when none
    bool fail = true;       // its "fail" and "x" fields: both turn false when the finish
    bool x = true;          // is reached while the level had not failed
    bool completePanel = false;
    bool failPanel = false;
};

struct FrameFacts {
    SavedKeys keys;
    ArenaFacts arena;
    // The live menu's price of vehicle k (Vehicle<k+1>_Price), when a menu lives.
    // A purchase clicked just before the frame that unloads the menu is priced
    // from the frame before.
    std::array<std::optional<int>, 5> prices;
    int rewardsGranted = 0;  // rewards the stand-in handed to the game since the last frame
    double realTime = 0;     // the engine's real clock
    bool foreground = true;
    std::vector<TierFlagCount> tiers;
    std::vector<std::string> probeViolations;
};

struct Totals {
    long frames = 0;
    long checks = 0;
    long wins = 0;
    long winCoins = 0;
    long rewardsPaid = 0;
    long rewardsUnpaid = 0;  // granted by the stand-in, not paid within the window
    long purchases = 0;
    long spent = 0;
    long missionRises = 0;
    long violations = 0;
};

class Invariants {
public:
    // A session starts from what the store holds. `fresh`: a new install.
    void startSession(const SavedKeys& stored, bool fresh);
    void afterFrame(const FrameFacts& f);
    void endSession();

    // The first faults (at most kKept), each with the session and frame it was seen in.
    const std::vector<std::string>& violations() const { return kept_; }
    const Totals& totals() const { return totals_; }
    long ledger() const { return ledger_; }
    static constexpr std::size_t kKept = 25;

private:
    struct Pending {
        enum Kind { Win, Reward } kind;
        int amount;
        int level;      // Win: the level won
        double since;   // Reward: when it was granted (foreground time)
    };
    void violation(const std::string& what);
    void check(bool holds, const std::string& what);
    // A condition checked every frame: reported when it turns false, not again
    // until it has held once more.
    void checkState(const std::string& key, bool holds, const std::string& what);
    void trackArena(const FrameFacts& f);
    void checkCoins(const FrameFacts& f, std::vector<Pending>& paid);
    void checkMission(const FrameFacts& f, const std::vector<Pending>& paid);
    void checkRanges(const SavedKeys& k);
    void checkTiers(const FrameFacts& f);
    void expireRewards(const FrameFacts& f);

    Totals totals_;
    std::vector<std::string> kept_;
    std::set<std::string> failing_;  // checkState keys that do not hold now
    long session_ = -1;
    long frame_ = 0;
    bool started_ = false;
    SavedKeys prev_;
    std::array<std::optional<int>, 5> prevPrices_;
    ArenaFacts prevArena_;
    bool paidThisArena_ = false;
    long ledger_ = 0;
    double foregroundTime_ = 0;
    double lastRealTime_ = 0;
    std::vector<Pending> pending_;
    std::optional<SavedKeys> lastSessionEnd_;
};

}  // namespace cli::soak
