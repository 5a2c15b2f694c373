/*
 * All three functions replace the content of one static slot; assigning over a held block unmaps
 * it.
 */
#include "components/SpareBlock.h"

#include <utility>

namespace {

constexpr std::size_t kKeptFrom = std::size_t{8} << 20;

LargeBlock& Spare() {
    static LargeBlock spare;
    return spare;
}

}  // namespace

void KeepSpareBlock(LargeBlock block) {
    // A smaller block still evicts the spare.
    Spare() = block.Size() >= kKeptFrom ? std::move(block) : LargeBlock();
}

LargeBlock TakeSpareBlock() { return std::exchange(Spare(), LargeBlock()); }

void ReleaseSpareBlock() { Spare() = LargeBlock(); }
