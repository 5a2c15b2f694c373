#include "tokens/LargeBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

// Gives the advice for the whole pages of the given size within the buffer.
void AdviseWholePages(const void* data, std::size_t bytes, std::uintptr_t pageBytes, int advice) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + pageBytes - 1) & ~(pageBytes - 1);
    const std::uintptr_t end = (begin + bytes) & ~(pageBytes - 1);
    if (end > first) {
        // Moved from the buffer's own pointer: an integer made into a pointer
        // would lose what the compiler knows of where it points.
        ::madvise(const_cast<char*>(static_cast<const char*>(data)) + (first - begin), end - first, advice);
    }
}

}  // namespace

void AdviseHugePages(const void* data, std::size_t bytes) {
    AdviseWholePages(data, bytes, kHugePageBytes, MADV_HUGEPAGE);
}
