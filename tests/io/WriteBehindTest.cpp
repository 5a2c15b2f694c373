// Bytes handed to a WriteBehind reach the file whole and in order, however
// the pieces fall against its blocks; a write that fails is reported, and
// what follows it is dropped rather than waited for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "io/Executor.h"
#include "io/ReplaceFile.h"
#include "io/WriteBehind.h"
#include "support/FileSizeLimit.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace {

constexpr std::size_t kBlock = WriteBehind::kBlockBytes;

// More bytes than all the blocks hold at once, so that the writer waits for
// blocks to come back; each byte tells its place.
std::string Bytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 4099) % 26);
    }
    return bytes;
}

// With no worker the caller writes every block itself; with one, the worker
// and the caller may take turns; with several, blocks may be begun by any.
TEST(WriteBehind, PiecesOfEverySizeArriveWholeAndInOrder) {
    const std::string bytes = Bytes(WriteBehind::kBlocks * kBlock * 2 + 12'345);
    for (const unsigned threads : {0U, 1U, 4U}) {
        Executor executor(threads);
        for (const std::size_t piece : {std::size_t{1} << 10, std::size_t{3'000'017}, kBlock, kBlock + 1, 3 * kBlock}) {
            TempDir temp;
            ReplacingFile file((temp.Path() / "out").string());
            ASSERT_TRUE(file.Open());
            {
                WriteBehind behind(file, executor);
                for (std::size_t at = 0; at < bytes.size(); at += piece) {
                    ASSERT_TRUE(behind.Write(bytes.data() + at, std::min(piece, bytes.size() - at))) << piece;
                }
                ASSERT_TRUE(behind.Finish()) << piece;
                EXPECT_FALSE(behind.OutOfMemory());
            }
            ASSERT_TRUE(file.Commit());
            EXPECT_TRUE(ReadBytes(temp.Path() / "out") == bytes) << piece << " on " << threads;
        }
    }
}

// Failing in the first block or a later one, the failure shows in a later
// Write or in Finish, and every Write after it says so at once.
TEST(WriteBehind, AFailedWriteIsReportedAndStopsTheRest) {
    const std::string bytes = Bytes(WriteBehind::kBlocks * kBlock * 3);
    for (const rlim_t limit : {rlim_t{1000}, static_cast<rlim_t>(2 * kBlock + 10)}) {
        TempDir temp;
        ReplacingFile file((temp.Path() / "out").string());
        ASSERT_TRUE(file.Open());
        const FileSizeLimit limited(limit);
        Executor executor(2);
        WriteBehind behind(file, executor);
        bool refused = false;
        for (std::size_t at = 0; at < bytes.size() && !refused; at += kBlock / 2) {
            refused = !behind.Write(bytes.data() + at, kBlock / 2);
        }
        EXPECT_FALSE(behind.Finish()) << limit;
        EXPECT_FALSE(behind.Write(bytes.data(), 1)) << limit;
        EXPECT_FALSE(behind.Finish()) << limit;
        EXPECT_FALSE(behind.OutOfMemory()) << limit;
    }
}

}  // namespace
