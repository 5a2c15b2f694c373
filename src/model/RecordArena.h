#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/OfxRecord.h"

// The memory of one file's records. Records are taken one after another,
// each with the room of its own slots, from blocks that double from 64 KB up
// to 4 MB, so that a file of hundreds of thousands of records takes a few
// hundred allocations instead of one each, and a small file keeps to small
// blocks. The largest blocks are aligned to
// a huge page and advised to be backed by huge pages. Everything goes with
// the arena: records are never freed one by one.
class RecordArena {
public:
    RecordArena() = default;
    RecordArena(RecordArena&&) noexcept = default;
    RecordArena& operator=(RecordArena&&) noexcept = default;
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;
    ~RecordArena() = default;

    // A record made from the draft, with a slot for each field the draft's
    // mask holds and nothing more; valid until Clear or the arena's end.
    OfxRecord* New(const RecordDraft& draft);

    // Frees every block, and with them every record handed out.
    void Clear() noexcept;

private:
    struct BlockDelete {
        std::size_t bytes;
        void operator()(std::byte* block) const noexcept;
    };
    using Block = std::unique_ptr<std::byte[], BlockDelete>;

    // Starts the next block, twice the last one's size up to the largest.
    void AddBlock();

    std::vector<Block> m_blocks;
    std::byte* m_next = nullptr;
    std::byte* m_end = nullptr;
};
