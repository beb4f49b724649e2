#pragma once
// What the stand-ins record for the scenario runner (requests, calls, events),
// read back from a mark on. The caller holds the lock that guards `all`.
#include <cstddef>
#include <vector>

namespace sc {

// The records from index `from` on; none when `from` is at or past the end.
template <class T>
std::vector<T> recordedSince(const std::vector<T>& all, std::size_t from) {
    if (from >= all.size()) return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

}  // namespace sc
