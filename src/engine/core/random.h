#pragma once
// Seedable engine random draws. Forced values (the runner's `random N...`) are
// returned first, in order, by the next draws of any range; a forced value
// outside the asked range is clamped into it so callers never index past an end.
#include <cstdint>
#include <deque>
#include <random>

namespace sc {

class Random {
public:
    static void seed(std::uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float rangeFloat(float minInclusive, float maxInclusive);
    static void force(int value);
    static void clearForced();
};

}  // namespace sc
