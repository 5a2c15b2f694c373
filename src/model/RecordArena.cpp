#include "model/RecordArena.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include "io/LargeMemory.h"

namespace {

constexpr std::size_t kFirstBlockBytes = std::size_t{64} << 10;
constexpr std::size_t kDoublings = 6;
constexpr std::size_t kLargestBlockBytes = kFirstBlockBytes << kDoublings;  // 4 MB

// Records are never destroyed one by one: the arena's blocks simply go.
static_assert(std::is_trivially_destructible_v<OfxRecord>);
static_assert(alignof(OfxRecord) <= alignof(std::max_align_t));
// A record's size is most of a large run's memory: 272 bytes on a 64-bit
// system, thirty fields of 8 bytes and its kind.
static_assert(sizeof(OfxRecord) <= 272);

std::align_val_t BlockAlignment(std::size_t bytes) {
    return bytes == kLargestBlockBytes ? std::align_val_t{kHugePageBytes}
                                       : std::align_val_t{alignof(std::max_align_t)};
}

}  // namespace

void RecordArena::BlockDelete::operator()(std::byte* block) const noexcept {
    ::operator delete(block, BlockAlignment(bytes));
}

OfxRecord* RecordArena::New() {
    if (m_next == m_end) {
        const std::size_t bytes = kFirstBlockBytes << std::min(m_blocks.size(), kDoublings);
        m_blocks.reserve(m_blocks.size() + 1);
        Block block(static_cast<std::byte*>(::operator new(bytes, BlockAlignment(bytes))), BlockDelete{bytes});
        if (bytes == kLargestBlockBytes) {
            AdviseHugePages(block.get(), bytes);
        }
        m_next = block.get();
        m_end = m_next + bytes / sizeof(OfxRecord) * sizeof(OfxRecord);
        m_blocks.push_back(std::move(block));
    }
    OfxRecord* record = ::new (m_next) OfxRecord();
    m_next += sizeof(OfxRecord);
    return record;
}

void RecordArena::Clear() noexcept {
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_next = nullptr;
    m_end = nullptr;
}
