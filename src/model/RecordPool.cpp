#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "components/SpareBlock.h"
#include "model/OfxRecord.h"
#include "tokens/LargeBuffer.h"

namespace {

constexpr std::size_t kFirstBlockBytes = std::size_t{64} << 10;
constexpr std::size_t kDoublings = 6;
constexpr std::size_t kLargestBlockBytes = kFirstBlockBytes << kDoublings;  // 4 MB
constexpr std::align_val_t kHugePageAlignment{kHugePageBytes};

// Records come from blocks, handed out one after another and reused once
// freed; the blocks go back when the last record of a file is freed. A file
// of hundreds of MB has hundreds of thousands of records, and taking each
// from the heap would fault in its pages 4 KB at a time: the blocks double
// from 64 KB up to 4 MB, and those of 4 MB are backed by huge pages. Small
// files keep to small blocks, since a huge page is cleared whole when first
// touched. The first block is the spare one (SpareBlock.h) when the parser
// stage left one: the records of a large file then fill memory the process
// already has. Records are made and freed on one thread.
class RecordPool {
public:
    ~RecordPool() { ReleaseBlocks(); }

    void* Allocate() {
        void* record = nullptr;
        if (m_free != nullptr) {
            record = m_free;
            m_free = m_free->next;
        } else {
            if (m_next == m_end) {
                AddBlock();
            }
            record = m_next;
            m_next += sizeof(OfxRecord);
        }
        ++m_live;
        return record;
    }

    void Release(void* record) noexcept {
        m_free = ::new (record) FreeRecord{m_free};
        if (--m_live == 0) {
            ReleaseBlocks();
        }
    }

private:
    struct FreeRecord {
        FreeRecord* next;
    };

    // Blocks double in size from one to the next; only the largest are
    // aligned to a huge page, for huge pages to back them.
    static std::size_t BlockBytes(std::size_t block) {
        return kFirstBlockBytes << std::min(block, kDoublings);
    }
    static std::align_val_t BlockAlignment(std::size_t bytes) {
        return bytes == kLargestBlockBytes ? kHugePageAlignment : std::align_val_t{alignof(std::max_align_t)};
    }

    void AddBlock() {
        if (m_blocks.empty() && m_spare.Data() == nullptr) {
            m_spare = TakeSpareBlock();
            if (m_spare.Data() != nullptr) {
                UseBlock(reinterpret_cast<std::byte*>(m_spare.Data()), m_spare.Size());
                return;
            }
        }
        const std::size_t bytes = BlockBytes(m_blocks.size());
        m_blocks.reserve(m_blocks.size() + 1);
        auto* block = static_cast<std::byte*>(::operator new(bytes, BlockAlignment(bytes)));
        m_blocks.push_back(block);
        if (bytes == kLargestBlockBytes) {
            AdviseHugePages(block, bytes);
        }
        UseBlock(block, bytes);
    }

    void UseBlock(std::byte* block, std::size_t bytes) {
        m_next = block;
        m_end = block + bytes / sizeof(OfxRecord) * sizeof(OfxRecord);
    }

    void ReleaseBlocks() noexcept {
        for (std::size_t block = 0; block < m_blocks.size(); ++block) {
            ::operator delete(m_blocks[block], BlockAlignment(BlockBytes(block)));
        }
        m_blocks.clear();
        m_spare = LargeBlock();
        m_free = nullptr;
        m_next = nullptr;
        m_end = nullptr;
    }

    LargeBlock m_spare;
    std::vector<std::byte*> m_blocks;
    FreeRecord* m_free = nullptr;
    std::byte* m_next = nullptr;
    std::byte* m_end = nullptr;
    std::size_t m_live = 0;
};

static_assert(sizeof(OfxRecord) >= sizeof(void*) && alignof(OfxRecord) <= alignof(std::max_align_t));

RecordPool& Pool() {
    static RecordPool pool;
    return pool;
}

}  // namespace

void* OfxRecord::operator new(std::size_t /*size: always that of the record*/) { return Pool().Allocate(); }

void OfxRecord::operator delete(void* record) noexcept {
    if (record != nullptr) {
        Pool().Release(record);
    }
}
