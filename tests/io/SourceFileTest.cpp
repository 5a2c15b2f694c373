// A file as a run reads it once for both stages: the analysis takes its text
// from the first "<" up to the first NUL byte, and the boundary of 2 GiB is
// decided from the size before any of it is read.

#include <gtest/gtest.h>

#include <string>

#include "io/WholeFile.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::string text;
};

class ReadSourceFileCases : public testing::TestWithParam<Case> {};

TEST_P(ReadSourceFileCases, DropsTheHeaderAndEndsAtTheFirstNul) {
    TempDir temp;
    const auto file = temp.Path() / "f.ofx";
    WriteBytes(file, GetParam().bytes);
    SourceFile source;
    ReadSourceFile(file.string(), source);
    ASSERT_EQ(source.read.status, Ending::Done);
    EXPECT_EQ(source.markup, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadSourceFileCases,
    testing::Values(Case{"Empty", "", ""},
                    Case{"Header", "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX>x</OFX>", "<OFX>x</OFX>"},
                    Case{"StartsWithTag", "<OFX>", "<OFX>"}, Case{"NoTagOpen", "OFXHEADER:100\r\n", ""},
                    Case{"NulEndsText", std::string("<OFX>a\0<B>b", 11), "<OFX>a"},
                    Case{"NulBeforeFirstTag", std::string("x\0<OFX>", 7), ""},
                    // Headers longer than the first read, and a first tag on its border.
                    Case{"LongHeader", std::string(100000, 'h') + "<OFX>x", "<OFX>x"},
                    Case{"TagAtBorder", std::string(65535, 'h') + "<OFX>x", "<OFX>x"},
                    Case{"TagAfterBorder", std::string(65536, 'h') + "<OFX>x", "<OFX>x"},
                    Case{"NulInLongHeader", std::string(70000, 'h') + std::string("\0<OFX>", 6), ""},
                    Case{"NulAfterFirstRead", "<OFX>" + std::string(70000, 'v') + std::string("\0<B>", 4),
                         "<OFX>" + std::string(70000, 'v')}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

TEST(ReadSourceFile, MissingFileIsReported) {
    TempDir temp;
    SourceFile source;
    ReadSourceFile((temp.Path() / "none.ofx").string(), source);
    EXPECT_EQ(source.read.status, Ending::CannotOpen);
    ReadSourceFile(temp.Path().string(), source);
    EXPECT_EQ(source.read.status, Ending::CannotOpen);
}

// A sparse file past the limit is refused from its size, before any of its
// 3 GB is read into memory; one byte less than the limit would be taken.
TEST(ReadSourceFile, FileOverTheLimitIsRefusedUnread) {
    TempDir temp;
    const auto file = temp.Path() / "huge.ofx";
    WriteBytes(file, "<OFX>");
    std::filesystem::resize_file(file, 3ull << 30);
    SourceFile source;
    ReadSourceFile(file.string(), source);
    EXPECT_EQ(source.read.status, Ending::TooLarge);
    EXPECT_EQ(source.block.Data(), nullptr);
    std::filesystem::resize_file(file, kLargestFileBytes + 1);
    ReadSourceFile(file.string(), source);
    EXPECT_EQ(source.read.status, Ending::TooLarge);
}

}  // namespace
