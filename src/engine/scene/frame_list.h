#pragma once
// A list of components visited once a frame in creation order (each component's
// creation serial), for the world's Start and Update passes.
//
// A pass visits exactly what a walk over every component in creation order would
// visit: members created before the pass began, in serial order. A member added
// during the pass is visited in the same pass when its serial comes after the one
// being visited (and it was created before the pass began); otherwise it waits for
// the next pass. Removal leaves an empty slot; the storage only changes between
// passes, so nothing is reshuffled while it is walked.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"

namespace sc {

class Component;

class FrameList {
public:
    void add(std::uint64_t serial, Component& c);
    void remove(std::uint64_t serial);
    void clear();
    bool empty() const { return entries_.empty() && added_.empty(); }
    // Members, counting those added since the last pass.
    std::size_t size() const;

    // Visits the members with a serial below `limit` in serial order, calling
    // fn(Component&). With `consume`, each visited member leaves the list
    // before fn runs (the Start pass); otherwise it stays.
    template <class Fn>
    void run(std::uint64_t limit, bool consume, Fn&& fn);

private:
    struct Entry {
        std::uint64_t serial;
        Handle<Component> comp;  // empty: removed
    };
    void absorb();
    // Moves additions made during a pass that still belong to it into late_.
    void takeLate(std::uint64_t current, std::uint64_t limit, std::size_t lateFrom);

    std::vector<Entry> entries_;  // ascending serials
    std::vector<Entry> added_;    // since the last absorb, any order
    std::vector<Entry> late_;     // during a pass: additions it still visits, ascending
    std::size_t removed_ = 0;     // empty slots in entries_
    bool running_ = false;
};

template <class Fn>
void FrameList::run(std::uint64_t limit, bool consume, Fn&& fn) {
    SC_ASSERT(!running_, "a frame list pass cannot nest");
    absorb();
    running_ = true;
    std::size_t i = 0, j = 0;
    const std::size_t n = entries_.size();
    for (;;) {
        while (i < n && entries_[i].comp.isNull()) ++i;
        while (j < late_.size() && late_[j].comp.isNull()) ++j;
        Entry* e = nullptr;
        if (i < n && (j == late_.size() || entries_[i].serial < late_[j].serial)) e = &entries_[i++];
        else if (j < late_.size()) e = &late_[j++];
        else break;
        if (e->serial >= limit) continue;
        const std::uint64_t serial = e->serial;
        Component* c = e->comp.get();
        if (consume || !c) {
            e->comp.reset();
            if (e < entries_.data() + n) ++removed_;
        }
        if (!c) continue;
        fn(*c);
        if (!added_.empty()) takeLate(serial, limit, j);
    }
    running_ = false;
    // What the pass visited late joins the list for the next one.
    for (Entry& e : late_)
        if (!e.comp.isNull()) added_.push_back(e);
    late_.clear();
}

}  // namespace sc
