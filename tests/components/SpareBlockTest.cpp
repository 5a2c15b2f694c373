// The spare block: one large block kept whole for the next taker, small ones
// freed at once, and nothing kept once released.

#include <gtest/gtest.h>

#include <cstddef>

#include "components/SpareBlock.h"

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

TEST(SpareBlock, LargeBlockIsHandedOverWholeOnce) {
    LargeBlock block(16 * kMegabyte);
    block.Data()[16 * kMegabyte - 1] = 'x';
    const char* data = block.Data();
    KeepSpareBlock(std::move(block));

    const LargeBlock taken = TakeSpareBlock();
    EXPECT_EQ(taken.Data(), data);
    EXPECT_EQ(taken.Size(), 16 * kMegabyte);
    EXPECT_EQ(taken.Data()[16 * kMegabyte - 1], 'x');
    EXPECT_EQ(TakeSpareBlock().Data(), nullptr);
}

TEST(SpareBlock, SmallBlockIsNotKeptAndDropsTheOneBefore) {
    KeepSpareBlock(LargeBlock(16 * kMegabyte));
    KeepSpareBlock(LargeBlock(kMegabyte));
    EXPECT_EQ(TakeSpareBlock().Data(), nullptr);
}

TEST(SpareBlock, LaterBlockReplacesTheEarlier) {
    KeepSpareBlock(LargeBlock(16 * kMegabyte));
    KeepSpareBlock(LargeBlock(9 * kMegabyte));
    EXPECT_EQ(TakeSpareBlock().Size(), 9 * kMegabyte);
}

TEST(SpareBlock, ReleasedBlockIsGone) {
    KeepSpareBlock(LargeBlock(16 * kMegabyte));
    ReleaseSpareBlock();
    EXPECT_EQ(TakeSpareBlock().Data(), nullptr);
}

}  // namespace
