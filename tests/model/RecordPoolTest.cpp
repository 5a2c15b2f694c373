// Records fill the block the parser stage left before any memory of their
// own, and give it back with the last of them.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "components/SpareBlock.h"
#include "model/OfxRecord.h"

namespace {

constexpr std::size_t kBlockBytes = std::size_t{16} << 20;

bool Inside(const OfxRecord* record, const char* begin) {
    const auto* byte = reinterpret_cast<const char*>(record);
    return std::less_equal<>()(begin, byte) && std::less_equal<>()(byte + sizeof(OfxRecord), begin + kBlockBytes);
}

TEST(RecordPool, RecordsFillTheSpareBlockAndFreeItWithTheLast) {
    LargeBlock block(kBlockBytes);
    std::memset(block.Data(), 0xab, kBlockBytes);
    const char* begin = block.Data();
    KeepSpareBlock(std::move(block));

    std::vector<std::unique_ptr<OfxRecord>> records;
    const std::size_t fitting = kBlockBytes / sizeof(OfxRecord);
    for (std::size_t count = 0; count < fitting + 1; ++count) {
        records.push_back(std::make_unique<OfxRecord>());
    }
    for (std::size_t index = 0; index < fitting; ++index) {
        ASSERT_TRUE(Inside(records[index].get(), begin)) << index;
    }
    EXPECT_FALSE(Inside(records.back().get(), begin));  // the block is full
    EXPECT_EQ(records.front()->FITID.data(), nullptr);  // a fresh record, whatever the block held
    EXPECT_EQ(records.front()->MKTVAL_value, 0.0);

    records.clear();
    EXPECT_EQ(TakeSpareBlock().Data(), nullptr);
}

}  // namespace
