/*
 * Wraps malloc and free, counting the blocks that are live.
 */
#include "components/TaskMemory.h"

#include <atomic>
#include <cstdlib>

namespace {

// Relaxed order is enough: the count guards no other data.
std::atomic<std::size_t> blocksInUse{0};

}  // namespace

void* CoTaskMemAlloc(std::size_t size) {
    // malloc(0) may return null, which would look like failure.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) {
        blocksInUse.fetch_add(1, std::memory_order_relaxed);
    }
    return block;
}

void CoTaskMemFree(void* block) {
    if (block == nullptr) {
        return;
    }
    blocksInUse.fetch_sub(1, std::memory_order_relaxed);
    std::free(block);
}

std::size_t CoTaskMemBlocksInUse() { return blocksInUse.load(std::memory_order_relaxed); }
