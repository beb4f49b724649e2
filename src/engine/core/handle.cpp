#include "engine/core/handle.h"

#include "engine/core/game_thread.h"

namespace sc {
namespace {

using handle_table::Slot;

struct Table {
    std::vector<Slot> slots{Slot{}};  // index 0 is never used
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

// Never destroyed: objects that die during exit may still leave the table.
Table& table() {
    static Table* t = new Table;
    return *t;
}

}  // namespace

Handled::Handled() {
    SC_ASSERT_GAME_THREAD("the handle table");
    auto& t = table();
    if (!t.freeList.empty()) {
        index_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
        handle_table::g_slots = t.slots.data();
        handle_table::g_slotCount = static_cast<std::uint32_t>(t.slots.size());
    }
    Slot& s = t.slots[index_];
    s.generation = s.generation + 1;
    if (s.generation == 0) s.generation = 1;  // 0 means "empty handle"
    s.ptr = this;
    generation_ = s.generation;
    ++t.live;
}

Handled::~Handled() {
    SC_ASSERT_GAME_THREAD("the handle table");
    auto& t = table();
    Slot& s = t.slots[index_];
    s.ptr = nullptr;
    s.generation += 1;
    if (s.generation == 0) s.generation = 1;
    t.freeList.push_back(index_);
    --t.live;
}

std::size_t handle_table::liveCount() { return table().live; }

}  // namespace sc
