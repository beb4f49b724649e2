#pragma once
// A list of components visited once a frame in creation order (each component's
// creation serial), for the world's Start and Update passes.
//
// A pass visits exactly what a walk over every component in creation order would
// visit: members created before the pass began, in serial order. A member added
// during the pass is visited in the same pass when its serial comes after the one
// being visited (and it was created before the pass began); otherwise it waits for
// the next pass. Adding and removing are constant time: a component's FrameMark
// says whether it is a member, and its token tells a current entry from one left
// behind by a removal. Entries are only moved between passes.
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/component.h"

namespace sc {

class FrameList {
public:
    explicit FrameList(FrameMark Component::*mark) : mark_(mark) {}
    void add(Component& c);
    void remove(Component& c);
    void clear();
    std::size_t size() const { return members_; }

    // Visits the members created before `limit` in serial order, calling
    // fn(Component&). With `consume`, each visited member leaves the list
    // before fn runs (the Start pass); otherwise it stays.
    template <class Fn>
    void run(std::uint64_t limit, bool consume, Fn&& fn);

private:
    struct Entry {
        std::uint64_t serial;
        std::uint32_t token;
        Handle<Component> comp;
    };
    Component* live(const Entry& e) const {
        Component* c = e.comp.get();
        if (!c) return nullptr;
        const FrameMark& m = c->*mark_;
        return m.listed && m.token == e.token ? c : nullptr;
    }
    void absorb();
    // Moves additions made during a pass that still belong to it into late_.
    void takeLate(std::uint64_t current, std::uint64_t limit, std::size_t lateFrom);

    FrameMark Component::*mark_;
    std::vector<Entry> entries_;  // ascending serials
    std::vector<Entry> added_;    // since the last pass, any order
    std::vector<Entry> late_;     // during a pass: additions it still visits, ascending
    std::size_t members_ = 0;
    bool running_ = false;
};

template <class Fn>
void FrameList::run(std::uint64_t limit, bool consume, Fn&& fn) {
    SC_ASSERT(!running_, "a frame list pass cannot nest");
    absorb();
    running_ = true;
    std::size_t i = 0, j = 0;
    for (;;) {
        const Entry* e = nullptr;
        if (i < entries_.size() && (j == late_.size() || entries_[i].serial < late_[j].serial)) e = &entries_[i++];
        else if (j < late_.size()) e = &late_[j++];
        else break;
        Component* c = live(*e);
        if (!c || e->serial >= limit) continue;
        const std::uint64_t serial = e->serial;
        if (consume) remove(*c);
        fn(*c);
        if (!added_.empty()) takeLate(serial, limit, j);
    }
    running_ = false;
    // What the pass took in late joins the list for the next one.
    added_.insert(added_.end(), late_.begin(), late_.end());
    late_.clear();
}

}  // namespace sc
