#include "engine/core/handle.h"

namespace sc {
namespace {

struct Slot {
    Handled* ptr = nullptr;
    std::uint32_t generation = 0;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // index 0 is never used
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

Handled::Handled() {
    auto& t = table();
    if (!t.freeList.empty()) {
        index_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    Slot& s = t.slots[index_];
    s.generation = s.generation + 1;
    if (s.generation == 0) s.generation = 1;  // 0 means "empty handle"
    s.ptr = this;
    generation_ = s.generation;
    ++t.live;
}

Handled::~Handled() {
    auto& t = table();
    Slot& s = t.slots[index_];
    s.ptr = nullptr;
    s.generation += 1;
    if (s.generation == 0) s.generation = 1;
    t.freeList.push_back(index_);
    --t.live;
}

Handled* handle_table::lookup(std::uint32_t index, std::uint32_t generation) {
    auto& t = table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.ptr : nullptr;
}

std::size_t handle_table::liveCount() { return table().live; }

}  // namespace sc
