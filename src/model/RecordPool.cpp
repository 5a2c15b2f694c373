#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "model/OfxRecord.h"
#include "tokens/LargeBuffer.h"

namespace {

constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
constexpr std::align_val_t kBlockAlignment{std::size_t{2} << 20};  // a huge page

// Records come from blocks of 4 MB, backed by huge pages, handed out one
// after another and reused once freed; the blocks go back when the last
// record of a file is freed. A file of hundreds of MB has hundreds of
// thousands of records, and taking each from the heap would fault in its
// pages 4 KB at a time. Records are made and freed on one thread.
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

    struct BlockDeleter {
        void operator()(std::byte* block) const { ::operator delete(block, kBlockAlignment); }
    };

    void AddBlock() {
        m_blocks.reserve(m_blocks.size() + 1);
        auto* block = static_cast<std::byte*>(::operator new(kBlockBytes, kBlockAlignment));
        m_blocks.emplace_back(block);
        AdviseHugePages(block, kBlockBytes);
        m_next = block;
        m_end = block + kBlockBytes / sizeof(OfxRecord) * sizeof(OfxRecord);
    }

    void ReleaseBlocks() noexcept {
        m_blocks.clear();
        m_free = nullptr;
        m_next = nullptr;
        m_end = nullptr;
    }

    std::vector<std::unique_ptr<std::byte, BlockDeleter>> m_blocks;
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
