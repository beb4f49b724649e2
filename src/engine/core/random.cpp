/*
 * Draws numbers from one shared generator, with a queue of forced values that integer draws use up
 * first. Without a call to seed(), every run starts from the same fixed seed. Seeding leaves the
 * queue as it is.
 */
#include "engine/core/random.h"

#include <algorithm>

namespace sc {
namespace {
struct RandomState {
    std::mt19937_64 engine{12345};
    std::deque<int> forced;
};
RandomState& state() {
    static RandomState s;
    return s;
}
}  // namespace

void Random::seed(std::uint64_t seed) { state().engine.seed(seed); }

int Random::range(int minInclusive, int maxExclusive) {
    auto& s = state();
    // Tested before the queue, so an empty range uses up no forced value.
    if (maxExclusive <= minInclusive) return minInclusive;
    if (!s.forced.empty()) {
        int v = s.forced.front();
        s.forced.pop_front();
        // A forced 9 in range(0, 6) gives 5.
        return std::clamp(v, minInclusive, maxExclusive - 1);
    }
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(s.engine);
}

float Random::rangeFloat(float minInclusive, float maxInclusive) {
    // Float draws leave the forced values alone.
    auto& s = state();
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
    return dist(s.engine);
}

void Random::force(int value) { state().forced.push_back(value); }
void Random::clearForced() { state().forced.clear(); }

}  // namespace sc
