#include "engine/core/game_thread.h"

#include <atomic>
#include <thread>

namespace sc::game_thread {
namespace {

// A default id is "no thread": no owner.
std::atomic<std::thread::id> g_owner{};

}  // namespace

void claim() { g_owner.store(std::this_thread::get_id(), std::memory_order_relaxed); }

void release() { g_owner.store(std::thread::id{}, std::memory_order_relaxed); }

bool onOwner() {
    std::thread::id owner = g_owner.load(std::memory_order_relaxed);
    return owner == std::thread::id{} || owner == std::this_thread::get_id();
}

}  // namespace sc::game_thread
