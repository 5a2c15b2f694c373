#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/WriteReportFile.h"
#include "support/FileSizeLimit.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(WriteReportFile, ReplacesTheFileWholeAndLeavesNothingElse) {
    TempDir temp;
    const fs::path report = temp.Path() / "a.OUT";
    WriteBytes(report, std::string(100000, 'x'));
    const std::string text("line one\r\n\0\xff line two\r\n", 22);
    ASSERT_TRUE(WriteReportFile(report.string(), text));
    EXPECT_EQ(ReadBytes(report), text);
    ASSERT_TRUE(WriteReportFile(report.string(), ""));
    EXPECT_EQ(ReadBytes(report), "");
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"a.OUT"}));
}

// A write cut short leaves the older report as it was, and no part-written
// file beside it.
TEST(WriteReportFile, AFailedWriteKeepsTheOlderReport) {
    TempDir temp;
    const fs::path report = temp.Path() / "a.OUT";
    WriteBytes(report, "older report\r\n");
    bool written = true;
    {
        const FileSizeLimit limit(4096);
        written = WriteReportFile(report.string(), std::string(1 << 20, 'n'));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(report), "older report\r\n");
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"a.OUT"}));
}

// Neither a missing folder nor a folder in the report's place takes a report.
TEST(WriteReportFile, AnUnwritablePlaceIsReported) {
    TempDir temp;
    fs::create_directory(temp.Path() / "taken.OUT");
    EXPECT_FALSE(WriteReportFile((temp.Path() / "missing" / "a.OUT").string(), "text"));
    EXPECT_FALSE(WriteReportFile((temp.Path() / "taken.OUT").string(), "text"));
    EXPECT_TRUE(fs::is_directory(temp.Path() / "taken.OUT"));
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"taken.OUT"}));
}

}  // namespace
