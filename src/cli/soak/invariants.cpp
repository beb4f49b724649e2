#include "cli/soak/invariants.h"

#include <algorithm>

#include "game/state/saved_range.h"

namespace cli::soak {

namespace {

// The key number is one above the index: index 1 gives "R2_Buy", quotes included.
std::string ownedKey(int k) { return "\"R" + std::to_string(k + 1) + "_Buy\""; }

std::string describe(const std::vector<int>& amounts) {
    if (amounts.empty()) return "nothing owed";
    std::string s;
    for (int a : amounts) s += (s.empty() ? "owed " : ", ") + std::to_string(a);
    return s;
}

}  // namespace

// Counts every fault but keeps the text of only the first kKept. It does not count a check, so
// code that calls it directly raises totals_.checks itself.
void Invariants::violation(const std::string& what) {
    ++totals_.violations;
    if (kept_.size() < kKept)
        kept_.push_back("session " + std::to_string(session_) + ", frame " + std::to_string(frame_) + ": " + what);
}

void Invariants::check(bool holds, const std::string& what) {
    ++totals_.checks;
    if (!holds) violation(what);
}

// For conditions that can stay broken over many frames: the fault is reported when the key enters
// failing_, and again only after the condition has held once in between. Each call still counts as
// a check.
void Invariants::checkState(const std::string& key, bool holds, const std::string& what) {
    ++totals_.checks;
    if (holds) {
        failing_.erase(key);
    } else if (failing_.insert(key).second) {
        violation(what);
    }
}

void Invariants::startSession(const SavedKeys& stored, bool fresh) {
    ++session_;
    frame_ = 0;
    // The first session has nothing to compare with, and a fresh start is not expected to keep the
    // old values.
    if (lastSessionEnd_ && !fresh) {
        const SavedKeys& end = *lastSessionEnd_;
        check(stored.coins == end.coins, "\"TotalCoins\" was " + std::to_string(end.coins) +
                                             " when the last session ended and reads " +
                                             std::to_string(stored.coins) + " after the restart");
        check(stored.missionCheck == end.missionCheck,
              "\"MissionCheck\" was " + std::to_string(end.missionCheck) + " when the last session ended and reads " +
                  std::to_string(stored.missionCheck) + " after the restart");
        check(stored.owned == end.owned, "the owned vehicles changed across the restart");
    }
    prev_ = stored;
    prevPrices_ = {};
    prevArena_ = {};
    paidThisArena_ = false;
    // The ledger starts from the loaded balance, so from here on it follows only earnings and
    // purchases of this session.
    ledger_ = stored.coins;
    pending_.clear();
    failing_.clear();
    foregroundTime_ = 0;
    lastRealTime_ = 0;
    started_ = true;
    // Must come after prev_ and failing_ are set: the lost-vehicle check reads prev_, and a value
    // still out of range is reported once more in the new session.
    checkRanges(stored);
}

void Invariants::endSession() {
    if (!started_) return;
    // Rewards still owed are counted as unpaid, not reported as faults; unpaid wins are dropped
    // without a count.
    for (const Pending& p : pending_)
        if (p.kind == Pending::Reward) ++totals_.rewardsUnpaid;
    pending_.clear();
    // prev_ holds the keys of the last checked frame, or the loaded ones if no frame ran.
    lastSessionEnd_ = prev_;
    started_ = false;
}

void Invariants::afterFrame(const FrameFacts& f) {
    ++frame_;
    ++totals_.frames;
    // Only foreground time ages a reward. The last time is updated in the background too: going
    // from 10 to 25 there adds nothing, and a foreground frame at 26 then adds 1. A clock that
    // steps back adds 0.
    if (f.foreground) foregroundTime_ += std::max(0.0, f.realTime - lastRealTime_);
    lastRealTime_ = f.realTime;
    // Queued before checkCoins(), so a reward granted and paid in the same frame finds its match.
    for (int i = 0; i < f.rewardsGranted; ++i) pending_.push_back({Pending::Reward, kRewardCoins, 0, foregroundTime_});

    std::vector<Pending> paid;
    // The order matters: checkCoins() fills paid for checkMission(), and trackArena() follows
    // both, so a win noticed in this frame can be matched from the next frame on.
    checkCoins(f, paid);
    checkMission(f, paid);
    trackArena(f);
    expireRewards(f);
    checkRanges(f.keys);
    checkTiers(f);
    for (const std::string& v : f.probeViolations) check(false, v);
    prev_ = f.keys;
    prevPrices_ = f.prices;
}

// A win starts when the finish is reached before the level failed; it is owed
// until paid, dropped when the level fails or the controller goes, and a fault
// when the complete panel shows first.
void Invariants::trackArena(const FrameFacts& f) {
    const ArenaFacts& a = f.arena;
    auto dropWins = [&] {
        std::erase_if(pending_, [](const Pending& p) { return p.kind == Pending::Win; });
    };
    if (a.id != prevArena_.id) {
        dropWins();
        paidThisArena_ = false;
        prevArena_ = a;
        if (a.id == 0) return;
    }
    // A saved "Level" out of range (a damaged save) plays level 0, as the game reads it.
    const int level = f.keys.level >= 0 && f.keys.level < saved::kArenaLevels ? f.keys.level : 0;
    if (prevArena_.fail && prevArena_.x && !a.fail && !a.x) pending_.push_back({Pending::Win, 200 * (level + 1), level, 0});
    if (a.completePanel && !prevArena_.completePanel) {
        ++totals_.checks;
        bool owed = std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.kind == Pending::Win; });
        if (owed) violation("level " + std::to_string(level + 1) + " won: its complete panel shows, the win was never paid");
        else if (!paidThisArena_) violation("the complete panel shows but no level was won and paid");
        dropWins();
    }
    if (a.failPanel && !prevArena_.failPanel) dropWins();
    prevArena_ = a;
}

void Invariants::checkCoins(const FrameFacts& f, std::vector<Pending>& paid) {
    const SavedKeys& k = f.keys;
    check(k.coins >= 0, "\"TotalCoins\" is negative: " + std::to_string(k.coins));
    long spent = 0;
    // Index 0 is left out here and in checkRanges(); only vehicles 1 to 4 have their owned flag
    // checked.
    for (int v = 1; v < 5; ++v) {
        if (prev_.owned[v] == 0 && k.owned[v] == 1) {
            ++totals_.checks;
            // The previous frame's price covers a garage that closed in the same frame as the
            // purchase.
            const std::optional<int> price = f.prices[v] ? f.prices[v] : prevPrices_[v];
            if (!price) {
                violation(ownedKey(v) + " turned to 1 with no garage open");
                continue;
            }
            spent += *price;
            ++totals_.purchases;
        }
    }
    const long delta = static_cast<long>(k.coins) - prev_.coins;
    // Coins going from 1000 to 900 with a 500 purchase give a delta of -100, so 400 must have been
    // earned, which a win of level 1 (200 * 2) explains.
    const long owedNow = delta + spent;  // what must have been earned this frame
    // The earnings paid now: the subset of what is owed that adds up (a handful at most).
    const std::size_t n = std::min<std::size_t>(pending_.size(), 12);
    std::optional<unsigned> match;
    // Each bit of mask selects one owed entry. Mask 0 comes first, so a frame with nothing earned
    // matches the empty subset at once, and among equal sums the lowest mask wins.
    for (unsigned mask = 0; mask < (1u << n) && !match; ++mask) {
        long sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (mask & (1u << i)) sum += pending_[i].amount;
        if (sum == owedNow) match = mask;
    }
    ++totals_.checks;
    if (!match) {
        std::vector<int> owed;
        for (const Pending& p : pending_) owed.push_back(p.amount);
        violation("\"TotalCoins\" went from " + std::to_string(prev_.coins) + " to " + std::to_string(k.coins) +
                  (spent ? " with " + std::to_string(spent) + " spent" : std::string()) + ": " +
                  std::to_string(owedNow) + " not earned (" + describe(owed) + ")");
        ledger_ = k.coins;  // one fault, not one per frame from here on
        return;
    }
    // Goes from the highest index down, so an erase does not shift entries still to be visited:
    // mask 5 removes index 2, then index 0.
    for (std::size_t i = n; i-- > 0;) {
        if (!(*match & (1u << i))) continue;
        paid.push_back(pending_[i]);
        pending_.erase(pending_.begin() + static_cast<long>(i));
    }
    for (const Pending& p : paid) {
        ledger_ += p.amount;
        if (p.kind == Pending::Win) {
            ++totals_.wins;
            totals_.winCoins += p.amount;
            paidThisArena_ = true;
        } else {
            ++totals_.rewardsPaid;
        }
    }
    ledger_ -= spent;
    totals_.spent += spent;
    // The subset match compares one frame with the one before; the ledger compares the balance
    // with everything booked since the session started.
    check(ledger_ == k.coins, "\"TotalCoins\" is " + std::to_string(k.coins) + ", earned minus spent is " +
                                  std::to_string(ledger_));
}

void Invariants::checkMission(const FrameFacts& f, const std::vector<Pending>& paid) {
    const int before = prev_.missionCheck;
    const int now = f.keys.missionCheck;
    bool frontierWon = false;
    for (const Pending& p : paid) frontierWon = frontierWon || (p.kind == Pending::Win && p.level == before);
    ++totals_.checks;
    if (now == before) {
        if (frontierWon && before < kLastMission)
            violation("level " + std::to_string(static_cast<long long>(before) + 1) + " (the frontier) was won and \"MissionCheck\" stayed " +
                      std::to_string(before));
        return;
    }
    if (static_cast<long long>(now) != static_cast<long long>(before) + 1) {
        violation("\"MissionCheck\" went from " + std::to_string(before) + " to " + std::to_string(now));
    } else if (!frontierWon) {
        violation("\"MissionCheck\" rose to " + std::to_string(now) + " without a win of level " +
                  std::to_string(static_cast<long long>(before) + 1));
    } else {
        ++totals_.missionRises;
    }
}

void Invariants::expireRewards(const FrameFacts& f) {
    (void)f;
    const double now = foregroundTime_;
    std::erase_if(pending_, [&](const Pending& p) {
        // A reward aged exactly kRewardPayWindow is still kept. Once removed it no longer counts
        // as owed, so coins paid for it later need another match.
        if (p.kind != Pending::Reward || now - p.since <= kRewardPayWindow) return false;
        ++totals_.rewardsUnpaid;
        return true;
    });
}

void Invariants::checkRanges(const SavedKeys& k) {
    auto in = [&](int v, int lo, int hi, const char* key) {
        // The key name doubles as the failure key, so each saved value is reported and re-armed on
        // its own.
        checkState(key, v >= lo && v <= hi, std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " +
                                                std::to_string(lo) + ".." + std::to_string(hi));
    };
    in(k.missionCheck, 0, kLastMission, "MissionCheck");
    in(k.level, 0, 14, "Level");
    in(k.vehicle, 0, 4, "Vehicle");
    in(k.control, 0, 2, "Control");
    in(k.driveSide, 0, 1, "DriveSide");
    in(k.levelNumber, 0, 14, "level_number");
    checkState("Sound", k.sound >= 0 && k.sound <= 1, "\"Sound\" is " + std::to_string(k.sound) + ", outside 0..1");
    for (int v = 1; v < 5; ++v) {
        checkState(ownedKey(v), k.owned[v] == 0 || k.owned[v] == 1, ownedKey(v) + " is " + std::to_string(k.owned[v]));
        // Compares with prev_, so it must run before afterFrame() replaces it. The loss shows in a
        // single frame, which is why plain check() does not repeat it.
        check(!(prev_.owned[v] == 1 && k.owned[v] == 0), ownedKey(v) + " went back to 0: a bought vehicle was lost");
    }
}

void Invariants::checkTiers(const FrameFacts& f) {
    for (const TierFlagCount& t : f.tiers) {
        const std::string key = std::string("tiers ") + t.format;
        if (!t.set) {
            checkState(key, false, std::string("cannot read the ") + t.format + " tier flags: " + t.flags);
        } else {
            // Flags "0 1 0" pass with a count of 1; "1 1 0" and "0 0 0" fail. An unreadable format
            // shares the same key, so changing from one failure to the other is not reported
            // again.
            checkState(key, *t.set == 1, std::string("the ") + t.format + " tier flags (H M L) are " + t.flags +
                                             ": exactly one must be set");
        }
    }
}

}  // namespace cli::soak
