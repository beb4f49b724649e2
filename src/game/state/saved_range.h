#pragma once
// Saved integers that index or count something: the arena level ("Level", 0 to 14) and
// the garage vehicle ("Vehicle", 0 to 4). The game only ever writes them in
// range; a value outside it comes from a damaged or edited save and reads as
// the default, 0, with one warning naming the reader, so that no sum or index
// on it can go wrong. The stored value is left as it is.
#include <string_view>

namespace saved {

inline constexpr int kArenaLevels = 15;  // "Level" 0 to 14

// The saved integer `key` when it is 0 to count - 1; otherwise 0 and a warning.
int index(const char* key, int count, std::string_view reader);

// A saved amount that is never negative ("TotalCoins"): a negative one comes
// from a damaged or edited save and reads as 0, with one warning, so that no
// balance shown, compared or added to is below 0. The stored value is left as it is.
int amount(const char* key, std::string_view reader);

}  // namespace saved
