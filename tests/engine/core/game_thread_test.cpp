// The game thread's claim on the small-block pools and the handle table: the
// engine claims the thread it starts on, another thread is then off it, and
// with no engine any thread passes. Debug builds stop a use from another
// thread in the pools and the handle table themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "engine/app/engine.h"
#include "engine/core/game_thread.h"
#include "engine/core/handle.h"
#include "engine/core/small_blocks.h"

namespace {

bool onOwnerFromAnotherThread() {
    bool on = false;
    std::thread([&] { on = sc::game_thread::onOwner(); }).join();
    return on;
}

std::unique_ptr<sc::Engine> startEngine() {
    auto dir = std::filesystem::temp_directory_path() / "sc_game_thread_test";
    std::filesystem::create_directories(dir);
    return std::make_unique<sc::Engine>(sc::EngineConfig{SANDCREST_CONTENT_DIR, dir});
}

TEST(GameThread, TheEngineClaimsTheThreadItStartsOnUntilItEnds) {
    EXPECT_TRUE(sc::game_thread::onOwner());
    EXPECT_TRUE(onOwnerFromAnotherThread()) << "no engine: no owner";
    {
        auto engine = startEngine();
        EXPECT_TRUE(sc::game_thread::onOwner());
        EXPECT_FALSE(onOwnerFromAnotherThread());
    }
    EXPECT_TRUE(onOwnerFromAnotherThread()) << "the engine gave the thread up";
    // An engine started on another thread makes that one the game thread.
    bool workerOn = false;
    std::thread([&] {
        auto engine = startEngine();
        workerOn = sc::game_thread::onOwner() && !onOwnerFromAnotherThread();
    }).join();
    EXPECT_TRUE(workerOn);
    EXPECT_TRUE(sc::game_thread::onOwner());
}

#ifndef NDEBUG
struct Probe : sc::Handled {};

// Only debug builds carry the checks (release builds keep the pools and the
// handle table free of them).
TEST(GameThreadDeathTest, DebugBuildsStopThePoolsAndTheHandleTableOffTheGameThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto engine = startEngine();
    auto offThread = [](auto fn) { std::thread(fn).join(); };
    EXPECT_DEATH(offThread([] { (void)sc::small_blocks::allocate(48); }), "the small-block pools used off the game thread");
    void* block = sc::small_blocks::allocate(48);
    EXPECT_DEATH(offThread([&] { sc::small_blocks::deallocate(block, 48); }), "the small-block pools used off the game thread");
    EXPECT_DEATH(offThread([] { Probe p; }), "the handle table used off the game thread");
    Probe here;
    sc::Handle<Probe> h(&here);
    EXPECT_DEATH(offThread([&] { (void)h.get(); }), "the handle table used off the game thread");
    // On the game thread all of it is fine.
    EXPECT_EQ(h.get(), &here);
    sc::small_blocks::deallocate(block, 48);
}
#endif

}  // namespace
