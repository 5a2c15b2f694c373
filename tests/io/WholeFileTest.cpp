// The one whole-file reader, in both of its forms (a string for the
// analysis, a large block for the parser stage): the same text, or the same
// from the first byte, and the same boundary, decided by the file's size
// before any memory is taken.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "io/Executor.h"
#include "io/WholeFile.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::string text;
    bool fromTag;
};

class WholeFileCases : public testing::TestWithParam<Case> {};

TEST_P(WholeFileCases, BothFormsGiveTheSameText) {
    TempDir temp;
    const fs::path file = temp.Path() / "f.ofx";
    WriteBytes(file, GetParam().bytes);
    std::string text = "stale";
    FileFacts facts;
    ASSERT_EQ(ReadWholeFile(file.string(), text, facts).status, Ending::Done);
    EXPECT_EQ(text, GetParam().text);
    EXPECT_EQ(facts.fromTag, GetParam().fromTag);
    EXPECT_EQ(facts.fileBytes, GetParam().bytes.size());
    LargeBlock block;
    std::size_t length = 99;
    FileFacts blockFacts;
    ASSERT_EQ(ReadWholeFile(file.string(), block, length, blockFacts, TextStart::FirstTag).status, Ending::Done);
    ASSERT_NE(block.Data(), nullptr);
    EXPECT_EQ(std::string(block.Data(), length), GetParam().text);
    EXPECT_EQ(block.Data()[length], '\0');
    EXPECT_EQ(blockFacts.fromTag, GetParam().fromTag);
    // From the first byte: the header kept, the end the same.
    const std::string& bytes = GetParam().bytes;
    ASSERT_EQ(ReadWholeFile(file.string(), block, length, blockFacts, TextStart::FirstByte).status, Ending::Done);
    EXPECT_EQ(std::string(block.Data(), length), bytes.substr(0, bytes.find('\0')));
    EXPECT_EQ(block.Data()[length], '\0');
}

const std::string kLongText = "<OFX>" + std::string(20 << 20, 'v');

INSTANTIATE_TEST_SUITE_P(
    Table, WholeFileCases,
    testing::Values(Case{"Empty", "", "", false},
                    Case{"Header", "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX>x</OFX>", "<OFX>x</OFX>", true},
                    Case{"StartsWithTag", "<OFX>", "<OFX>", true},
                    Case{"NoTag", "OFXHEADER:100\r\n", "OFXHEADER:100\r\n", false},
                    Case{"NulEndsText", std::string("<OFX>a\0<B>b", 11), "<OFX>a", true},
                    Case{"NulBeforeFirstTag", std::string("x\0<OFX>", 7), "x", false},
                    // Headers longer than the first read, and a first tag on its border.
                    Case{"LongHeader", std::string(100000, 'h') + "<OFX>x", "<OFX>x", true},
                    Case{"TagAtBorder", std::string(65535, 'h') + "<OFX>x", "<OFX>x", true},
                    Case{"TagAfterBorder", std::string(65536, 'h') + "<OFX>x", "<OFX>x", true},
                    Case{"LongTextWithoutTag", std::string(70000, 'h'), std::string(70000, 'h'), false},
                    Case{"NulInLongHeader", std::string(70000, 'h') + std::string("\0<OFX>", 6),
                         std::string(70000, 'h'), false},
                    Case{"NulAfterFirstRead", "<OFX>" + std::string(70000, 'v') + std::string("\0<B>", 4),
                         "<OFX>" + std::string(70000, 'v'), true},
                    // Several read steps, the last one short.
                    Case{"ManyReads", "HEAD" + kLongText, kLongText, true}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

TEST(WholeFile, WhatIsNoReadableFileIsRefused) {
    TempDir temp;
    std::string text = "stale";
    FileFacts facts;
    // Each with the system's reason where there is one, for the messages.
    const Outcome missing = ReadWholeFile((temp.Path() / "none.ofx").string(), text, facts);
    EXPECT_EQ(missing.status, Ending::CannotOpen);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(text, "");
    const Outcome folder = ReadWholeFile(temp.Path().string(), text, facts);
    EXPECT_EQ(folder.status, Ending::CannotOpen);
    EXPECT_EQ(folder.error, EISDIR);
    LargeBlock block;
    std::size_t length = 0;
    const Outcome device = ReadWholeFile("/dev/zero", block, length, facts, TextStart::FirstByte);
    EXPECT_EQ(device.status, Ending::CannotOpen);
    EXPECT_EQ(device.error, 0);
    EXPECT_EQ(block.Data(), nullptr);
}

// The resident memory of this process, in bytes.
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// The boundary is the file's size: the largest size a signed 32-bit count
// holds is taken, one byte more is refused unread. A sparse file of a little
// text and then zeros is read only up to its first zero byte, so the memory
// it takes is that of its text, not of its size.
TEST(WholeFile, TheBoundaryIsTheFileSizeAndOnlyTheTextIsRead) {
    TempDir temp;
    const fs::path file = temp.Path() / "sparse.ofx";
    WriteBytes(file, "HEAD\r\n<OFX><A>1</OFX>");
    fs::resize_file(file, kLargestFileBytes);
    const std::size_t before = ResidentBytes();
    {
        std::string text;
        FileFacts facts;
        ASSERT_EQ(ReadWholeFile(file.string(), text, facts).status, Ending::Done);
        EXPECT_EQ(text, "<OFX><A>1</OFX>");
        EXPECT_EQ(facts.fileBytes, kLargestFileBytes);
        LargeBlock block;
        std::size_t length = 0;
        ASSERT_EQ(ReadWholeFile(file.string(), block, length, facts, TextStart::FirstByte).status, Ending::Done);
        EXPECT_EQ(std::string(block.Data(), length), "HEAD\r\n<OFX><A>1</OFX>");
        EXPECT_LT(ResidentBytes(), before + (std::size_t{64} << 20));
    }
    fs::resize_file(file, kLargestFileBytes + 1);
    std::string text = "stale";
    FileFacts facts;
    EXPECT_EQ(ReadWholeFile(file.string(), text, facts).status, Ending::TooLarge);
    EXPECT_EQ(text, "");
    EXPECT_EQ(facts.fileBytes, kLargestFileBytes + 1);
    LargeBlock block;
    std::size_t length = 0;
    EXPECT_EQ(ReadWholeFile(file.string(), block, length, facts, TextStart::FirstByte).status, Ending::TooLarge);
    EXPECT_EQ(block.Data(), nullptr);
}

// A file read once for its run: the parser's text from the first byte, the
// analysis's from the first "<", both up to the first NUL byte; a large file
// read in parts at once gives the same, wherever its NUL byte falls.
TEST(SourceFile, ReadInPartsGivesTheTextOfOneRead) {
    TempDir temp;
    const fs::path file = temp.Path() / "large.ofx";
    const std::size_t size = (std::size_t{40} << 20) + 12345;
    Executor executor(4);
    for (const std::size_t nul : {std::string::npos, std::size_t{100}, (std::size_t{8} << 20) + 7, size - 1}) {
        std::string bytes = "HEADER\r\n\r\n<OFX>";
        bytes.resize(size, 'v');
        if (nul != std::string::npos) {
            bytes[nul] = '\0';
        }
        WriteBytes(file, bytes);
        const std::string text = bytes.substr(0, bytes.find('\0'));
        for (Executor* pool : {static_cast<Executor*>(nullptr), &executor}) {
            SourceFile source;
            ReadSourceFile(file.string(), source, pool);
            ASSERT_EQ(source.read.status, Ending::Done) << nul;
            EXPECT_EQ(source.fileBytes, size);
            EXPECT_TRUE(source.text == text) << nul << (pool != nullptr ? " in parts" : "");
            EXPECT_TRUE(source.markup == std::string_view(text).substr(text.find('<'))) << nul;
            EXPECT_EQ(source.text.data()[source.text.size()], '\0');
        }
    }
    SourceFile missing;
    ReadSourceFile((temp.Path() / "none.ofx").string(), missing, &executor);
    EXPECT_EQ(missing.read.status, Ending::CannotOpen);
    EXPECT_EQ(missing.read.error, ENOENT);
    EXPECT_TRUE(missing.text.empty());
}

}  // namespace
