#include "engine/scene/frame_list.h"

#include <algorithm>

#include "engine/scene/component.h"

namespace sc {

namespace {
bool bySerial(const auto& a, const auto& b) { return a.serial < b.serial; }
}  // namespace

void FrameList::add(std::uint64_t serial, Component& c) { added_.push_back({serial, Handle<Component>(&c)}); }

void FrameList::remove(std::uint64_t serial) {
    for (auto* list : {&added_, &late_}) {
        for (Entry& e : *list) {
            if (e.serial == serial && !e.comp.isNull()) {
                e.comp.reset();
                return;
            }
        }
    }
    auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{serial, {}}, bySerial<Entry, Entry>);
    if (it != entries_.end() && it->serial == serial && !it->comp.isNull()) {
        it->comp.reset();
        ++removed_;
    }
}

void FrameList::clear() {
    SC_ASSERT(!running_, "a frame list cannot be cleared during its pass");
    entries_.clear();
    added_.clear();
    removed_ = 0;
}

std::size_t FrameList::size() const {
    std::size_t n = entries_.size() - removed_;
    for (const auto* list : {&added_, &late_})
        for (const Entry& e : *list) n += e.comp.isNull() ? 0 : 1;
    return n;
}

void FrameList::absorb() {
    if (removed_ > 0) {
        std::erase_if(entries_, [](const Entry& e) { return e.comp.isNull(); });
        removed_ = 0;
    }
    if (added_.empty()) return;
    std::erase_if(added_, [](const Entry& e) { return e.comp.isNull(); });
    std::sort(added_.begin(), added_.end(), bySerial<Entry, Entry>);
    const auto middle = static_cast<std::ptrdiff_t>(entries_.size());
    entries_.insert(entries_.end(), added_.begin(), added_.end());
    std::inplace_merge(entries_.begin(), entries_.begin() + middle, entries_.end(), bySerial<Entry, Entry>);
    added_.clear();
}

void FrameList::takeLate(std::uint64_t current, std::uint64_t limit, std::size_t lateFrom) {
    std::size_t keep = 0;
    for (std::size_t k = 0; k < added_.size(); ++k) {
        Entry e = added_[k];
        if (e.comp.isNull()) continue;
        if (e.serial <= current || e.serial >= limit) {
            added_[keep++] = e;
            continue;
        }
        auto at = std::lower_bound(late_.begin() + static_cast<std::ptrdiff_t>(lateFrom), late_.end(), e,
                                   bySerial<Entry, Entry>);
        late_.insert(at, e);
    }
    added_.resize(keep);
}

}  // namespace sc
