/*
 * Keeps components in ascending serial order while they join and leave. add() and remove() change
 * only the component's mark, the count and the added_ queue; absorb() later drops dead entries and
 * merges the queue in, and takeLate() moves part of it into late_.
 */
#include "engine/scene/frame_list.h"

#include <algorithm>

namespace sc {

namespace {
bool bySerial(const auto& a, const auto& b) { return a.serial < b.serial; }
}  // namespace

void FrameList::add(Component& c) {
    FrameMark& m = c.*mark_;
    if (m.listed) return;
    m.listed = true;
    // A fresh token tells this entry from older ones: add, remove, add from token 0 gives 1, 2, 3,
    // so an entry holding 1 no longer matches.
    ++m.token;
    ++members_;
    added_.push_back({c.serial_, m.token, Handle<Component>(&c)});
}

void FrameList::remove(Component& c) {
    FrameMark& m = c.*mark_;
    if (!m.listed) return;
    m.listed = false;
    ++m.token;  // whatever entry it had is stale now
    --members_;
}

void FrameList::clear() {
    SC_ASSERT(!running_, "a frame list cannot be cleared during its pass");
    entries_.clear();
    added_.clear();
    members_ = 0;
}

void FrameList::absorb() {
    std::erase_if(entries_, [&](const Entry& e) { return !live(e); });
    if (added_.empty()) return;
    std::erase_if(added_, [&](const Entry& e) { return !live(e); });
    std::sort(added_.begin(), added_.end(), bySerial<Entry, Entry>);
    const auto middle = static_cast<std::ptrdiff_t>(entries_.size());
    entries_.insert(entries_.end(), added_.begin(), added_.end());
    // Both halves are sorted by now, so a merge is enough: 2, 5 and 3 become 2, 3, 5.
    std::inplace_merge(entries_.begin(), entries_.begin() + middle, entries_.end(), bySerial<Entry, Entry>);
    added_.clear();
}

void FrameList::takeLate(std::uint64_t current, std::uint64_t limit, std::size_t lateFrom) {
    std::size_t keep = 0;
    for (std::size_t k = 0; k < added_.size(); ++k) {
        const Entry e = added_[k];
        if (!live(e)) continue;
        // With current 4 and limit 9, serial 6 moves to late_, while 4 and 9 stay queued.
        if (e.serial <= current || e.serial >= limit) {
            added_[keep++] = e;
            continue;
        }
        // Searching from lateFrom leaves the entries before it in place and keeps the rest sorted.
        auto at = std::lower_bound(late_.begin() + static_cast<std::ptrdiff_t>(lateFrom), late_.end(), e,
                                   bySerial<Entry, Entry>);
        late_.insert(at, e);
    }
    added_.resize(keep);
}

}  // namespace sc
