#pragma once
// The arena levels' records: each level keeps the best time it was won in and
// the most stars a win earned, under its own saved keys, apart from the keys of
// progress and payout:
//   "BestTime<N>"  float, seconds from the level's start to the finish of its
//                  fastest win; 0.0 (never written) = never won
//   "Stars<N>"     integer 0 to 3, the most stars of any win; 0 = never won
// N is the level index, 0 to 14. Stars go by the share of the countdown left at
// the finish: 3 from kThreeStars of it, 2 from kTwoStars, else 1.
#include <string>

namespace level_records {

inline constexpr float kThreeStars = 0.4f;
inline constexpr float kTwoStars = 0.2f;

std::string bestTimeKey(int level);
std::string starsKey(int level);

// 1 to 3 stars for a win in `seconds` of a `countdown`-second level.
int starsFor(float seconds, int countdown);

struct Win {
    float seconds = 0;  // this win's time
    float best = 0;     // the best time now stored (this one when it is a new best)
    bool newBest = false;
    int stars = 0;      // this win's stars
};

// Stores a win of `level`: its time when it beats the stored best (or there is
// none), its stars when more than the stored ones. A level outside 0..14, a
// negative countdown or a time that is not a positive finite number stores nothing
// and is logged (bad data; the result then says no new best, 1 star).
Win recordWin(int level, float seconds, int countdown);

float bestTime(int level);  // 0 when never won
int stars(int level);       // 0 when never won; a stored value outside 0..3 reads as 0

// "12.3 s": a time as the panels show it, to a tenth of a second.
std::string formatSeconds(float seconds);

}  // namespace level_records
