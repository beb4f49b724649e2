#pragma once
// Which thread is the game thread: the one that makes and frees scene objects,
// their components and Bullet's blocks, and so the only one that may use the
// small-block pools (small_blocks.h) and the handle table (handle.h), neither
// of which is locked.
//
// The Engine claims the thread it starts on and gives it up when it ends.
// Debug builds then assert in the pools and the handle table that the calling
// thread is the owner (SC_ASSERT_GAME_THREAD); release builds check nothing.
// With no engine running there is no owner and any thread passes (static
// set-up, tests of the pools alone).
#include "engine/core/assert.h"

namespace sc::game_thread {

// The calling thread owns the pools and the handle table from now on.
void claim();
// No owner from now on (the engine that claimed the thread is ending).
void release();
// True on the owner, or on any thread while there is no owner.
bool onOwner();

}  // namespace sc::game_thread

#ifdef NDEBUG
#define SC_ASSERT_GAME_THREAD(what) ((void)0)
#else
#define SC_ASSERT_GAME_THREAD(what) SC_ASSERT(::sc::game_thread::onOwner(), what " used off the game thread")
#endif
