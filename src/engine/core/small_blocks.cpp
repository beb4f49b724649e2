#include "engine/core/small_blocks.h"

#include <memory_resource>
#include <new>

#include "engine/core/assert.h"
#include "engine/core/game_thread.h"

namespace sc::small_blocks {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif
#else
constexpr bool kPooling = true;
#endif

static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= kAlignment, "the general heap's blocks are not aligned enough");

// Not locked: a lock's atomic exchange cost more than the pool's own work, and
// only the game thread makes and frees scene objects and Bullet's blocks.
struct Pools {
    std::pmr::unsynchronized_pool_resource pool{std::pmr::pool_options{0, kLargestPooled},
                                                std::pmr::new_delete_resource()};
};

// Never destroyed: objects that die during exit still give their blocks back.
Pools& pools() {
    static Pools* p = new Pools;
    return *p;
}

constexpr std::size_t roundUp(std::size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

// In front of a block given out by allocateSized.
struct Header {
    std::size_t total;      // bytes taken, header room included
    std::size_t alignment;  // of the payload; also the header room's size
};
static_assert(sizeof(Header) <= kAlignment);

bool pooled(std::size_t bytes) { return kPooling && bytes <= kLargestPooled; }

// The general heap's free, told the size where the compiler has sized frees
// (the sanitizer then checks it against the request).
void freeLarge(void* block, [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(__cpp_sized_deallocation)
    ::operator delete(block, bytes);
#else
    ::operator delete(block);
#endif
}

}  // namespace

bool pooling() { return kPooling; }

void* allocate(std::size_t bytes) {
    SC_ASSERT_GAME_THREAD("the small-block pools");
    if (!pooled(bytes)) return ::operator new(bytes);
    return pools().pool.allocate(roundUp(bytes), kAlignment);
}

void deallocate(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    SC_ASSERT_GAME_THREAD("the small-block pools");
    if (!pooled(bytes)) return freeLarge(block, bytes);
    pools().pool.deallocate(block, roundUp(bytes), kAlignment);
}

void* allocateSized(std::size_t bytes, std::size_t alignment) {
    SC_ASSERT(alignment > 0 && (alignment & (alignment - 1)) == 0, "an alignment that is not a power of two");
    const std::size_t room = alignment > kAlignment ? alignment : kAlignment;
    const std::size_t total = room + roundUp(bytes);
    std::byte* raw;
    if (room == kAlignment) raw = static_cast<std::byte*>(allocate(total));
    else raw = static_cast<std::byte*>(::operator new(total, std::align_val_t{room}));
    std::byte* payload = raw + room;
    ::new (payload - sizeof(Header)) Header{total, room};
    return payload;
}

void deallocateSized(void* block) noexcept {
    if (!block) return;
    auto* payload = static_cast<std::byte*>(block);
    const Header h = *reinterpret_cast<const Header*>(payload - sizeof(Header));
    std::byte* raw = payload - h.alignment;
    if (h.alignment == kAlignment) deallocate(raw, h.total);
    else ::operator delete(raw, std::align_val_t{h.alignment});
}

}  // namespace sc::small_blocks
