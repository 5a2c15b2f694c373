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
static_assert(std::is_trivially_destructible_v<FieldSpan>);
static_assert(alignof(OfxRecord) <= alignof(std::max_align_t));
// Records follow one another in a block, each with its slots: every record's
// bytes keep the next one aligned, and the slots lie aligned right behind it.
static_assert(sizeof(OfxRecord) % alignof(OfxRecord) == 0);
static_assert(sizeof(FieldSpan) % alignof(OfxRecord) == 0);
static_assert(sizeof(OfxRecord) % alignof(FieldSpan) == 0);
// Records are most of a large run's memory: on a 64-bit system 40 bytes of
// text pointer, aggregate name, place, kind, finding code and field mask, then
// 8 bytes for each field the record's kind reads; at most 272 for all 29.
static_assert(sizeof(OfxRecord) == 40 || sizeof(void*) != 8);
static_assert(sizeof(FieldSpan) == 8);
static_assert(OfxRecord::BytesFor(UINT32_MAX >> (32 - kFieldCount)) <= 272 || sizeof(void*) != 8);
static_assert(OfxRecord::BytesFor(UINT32_MAX >> (32 - kFieldCount)) < kFirstBlockBytes);

std::align_val_t BlockAlignment(std::size_t bytes) {
    return bytes == kLargestBlockBytes ? std::align_val_t{kHugePageBytes} : std::align_val_t{alignof(std::max_align_t)};
}

}  // namespace

void RecordArena::BlockDelete::operator()(std::byte* block) const noexcept {
    ::operator delete(block, BlockAlignment(bytes));
}

void RecordArena::AddBlock() {
    const std::size_t bytes = kFirstBlockBytes << std::min(m_blocks.size(), kDoublings);
    m_blocks.reserve(m_blocks.size() + 1);
    Block block(static_cast<std::byte*>(::operator new(bytes, BlockAlignment(bytes))), BlockDelete{bytes});
    if (bytes == kLargestBlockBytes) {
        AdviseHugePages(block.get(), bytes);
    }
    m_next = block.get();
    m_end = m_next + bytes;
    m_blocks.push_back(std::move(block));
}

OfxRecord* RecordArena::New(const RecordDraft& draft) {
    const std::size_t bytes = OfxRecord::BytesFor(draft.FieldMask());
    // The few bytes a block has left when a record does not fit stay unused.
    if (static_cast<std::size_t>(m_end - m_next) < bytes) {
        AddBlock();
    }
    OfxRecord* record = ::new (m_next) OfxRecord(draft);
    m_next += bytes;
    return record;
}

void RecordArena::Clear() noexcept {
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_next = nullptr;
    m_end = nullptr;
}
