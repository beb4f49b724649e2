#pragma once
// A memory resource for data that is built once and goes whole: a scene's
// description, thousands of small lists read from one file. Small requests are
// carved from blocks of kBlockBytes, in order, and are never given back one by
// one (a request of nothing takes a byte, so that it too has an address of its
// own); a request of kLargeBytes or more is a heap block of its own, freed when
// asked. When the arena goes, its blocks wait in a small cache of the thread
// for the next arena, so reading scene after scene reuses memory already in
// use instead of handing it to the system and taking it back page by page.
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace sc {

class BlockArena final : public std::pmr::memory_resource {
public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    static constexpr std::size_t kLargeBytes = 8 * 1024;
    static constexpr std::size_t kCachedBlocks = 32;  // 2 MiB a thread at most

    BlockArena() = default;
    ~BlockArena() override;
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // Blocks taken so far, and large requests still held.
    std::size_t blockCount() const { return blocks_.size(); }
    std::size_t largeCount() const { return largeCount_; }
    // Blocks waiting in this thread's cache.
    static std::size_t cachedBlocks();

private:
    struct Large;  // the header in front of a large request

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    void* allocateLarge(std::size_t bytes);
    void nextBlock();

    std::vector<std::byte*> blocks_;
    std::byte* next_ = nullptr;  // the free part of the newest block
    std::size_t left_ = 0;
    Large* large_ = nullptr;  // a doubly linked list, so that one goes in constant time
    std::size_t largeCount_ = 0;
};

}  // namespace sc
