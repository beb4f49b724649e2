#include "engine/core/block_arena.h"

#include <cstdint>
#include <new>

#include "engine/core/assert.h"

namespace sc {

namespace {

// This thread's blocks between one arena and the next.
struct BlockCache {
    std::vector<std::byte*> blocks;
    // Room for the full cache is reserved up front, so the push_back in the arena's destructor
    // never has to allocate.
    BlockCache() { blocks.reserve(BlockArena::kCachedBlocks); }
    ~BlockCache() {
        for (std::byte* b : blocks) ::operator delete(b);
    }
};

BlockCache& cache() {
    thread_local BlockCache c;
    return c;
}

constexpr std::size_t kAlign = alignof(std::max_align_t);

}  // namespace

struct BlockArena::Large {
    Large* prev;
    Large* next;
};

namespace {
// Large requests start this far after their header, keeping the heap's alignment.
constexpr std::size_t kLargeHeader = (sizeof(void*) * 2 + kAlign - 1) / kAlign * kAlign;
}  // namespace

BlockArena::~BlockArena() {
    while (large_) {
        Large* l = large_;
        large_ = l->next;
        ::operator delete(l);
    }
    BlockCache& c = cache();
    for (std::byte* b : blocks_) {
        if (c.blocks.size() < kCachedBlocks) c.blocks.push_back(b);
        else ::operator delete(b);
    }
}

std::size_t BlockArena::cachedBlocks() { return cache().blocks.size(); }

void* BlockArena::do_allocate(std::size_t bytes, std::size_t alignment) {
    SC_ASSERT(alignment <= kAlign, "BlockArena serves the heap's own alignment at most");
    if (bytes >= kLargeBytes) return allocateLarge(bytes);
    // Never null, and each its own address: nothing takes a byte.
    if (bytes == 0) bytes = 1;
    std::size_t pad = (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) % alignment;
    if (pad + bytes > left_) {
        nextBlock();
        pad = 0;  // a block starts at the heap's alignment
    }
    std::byte* p = next_ + pad;
    next_ = p + bytes;
    left_ -= pad + bytes;
    return p;
}

void BlockArena::do_deallocate(void* p, std::size_t bytes, std::size_t) {
    // Small requests go with their block.
    if (bytes < kLargeBytes) return;
    auto* l = reinterpret_cast<Large*>(static_cast<std::byte*>(p) - kLargeHeader);
    if (l->prev) l->prev->next = l->next;
    else large_ = l->next;
    if (l->next) l->next->prev = l->prev;
    --largeCount_;
    ::operator delete(l);
}

void* BlockArena::allocateLarge(std::size_t bytes) {
    // With 8-byte pointers and 16-byte alignment the header takes (16 + 15) / 16 * 16 = 16 bytes,
    // so the caller's part stays aligned.
    auto* l = static_cast<Large*>(::operator new(kLargeHeader + bytes));
    l->prev = nullptr;
    l->next = large_;
    if (large_) large_->prev = l;
    large_ = l;
    ++largeCount_;
    return reinterpret_cast<std::byte*>(l) + kLargeHeader;
}

void BlockArena::nextBlock() {
    BlockCache& c = cache();
    std::byte* b;
    if (!c.blocks.empty()) {
        b = c.blocks.back();
        c.blocks.pop_back();
    } else {
        b = static_cast<std::byte*>(::operator new(kBlockBytes));
    }
    blocks_.push_back(b);
    next_ = b;
    left_ = kBlockBytes;
}

}  // namespace sc
