#include <gtest/gtest.h>

#include <utility>

#include "io/LargeMemory.h"

namespace {

// A block is writable to its last byte, starts on a huge page when it is
// large (small ones come from the heap) and moves with its owner; one that
// cannot be had is null, not a crash.
TEST(LargeBlock, WholeOrNull) {
    for (const std::size_t size : {std::size_t{1}, kHugePagesFrom - 1, 5 * kHugePageBytes + 3}) {
        LargeBlock block(size);
        ASSERT_NE(block.Data(), nullptr) << size;
        if (size >= kHugePagesFrom) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Data()) % kHugePageBytes, 0U) << size;
        }
        block.Data()[0] = 'a';
        block.Data()[size - 1] = 'z';
        LargeBlock moved(std::move(block));
        EXPECT_EQ(block.Data(), nullptr);
        ASSERT_NE(moved.Data(), nullptr);
        EXPECT_EQ(moved.Size(), size);
        EXPECT_EQ(moved.Data()[0], size == 1 ? 'z' : 'a');
        EXPECT_EQ(moved.Data()[size - 1], 'z');
    }
    const LargeBlock impossible(std::size_t{1} << 60);
    EXPECT_EQ(impossible.Data(), nullptr);
    const LargeBlock overflowing(SIZE_MAX);
    EXPECT_EQ(overflowing.Data(), nullptr);
}

}  // namespace
