#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/WriteReportFile.h"
#include "support/FileSizeLimit.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A statement the report is made from, readable by all, in a folder of its own.
std::string Statement(const TempDir& folder) {
    const fs::path statement = folder.Path() / "a.ofx";
    WriteBytes(statement, "<OFX></OFX>");
    fs::permissions(statement,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    return statement.string();
}

TEST(WriteReportFile, ReplacesTheFileWholeAndLeavesNothingElse) {
    TempDir temp;
    const TempDir sources;
    const std::string statement = Statement(sources);
    const fs::path report = temp.Path() / "a.OUT";
    WriteBytes(report, std::string(100000, 'x'));
    const std::string text("line one\r\n\0\xff line two\r\n", 22);
    ASSERT_TRUE(WriteReportFile(report.string(), text, statement));
    EXPECT_EQ(ReadBytes(report), text);
    ASSERT_TRUE(WriteReportFile(report.string(), "", statement));
    EXPECT_EQ(ReadBytes(report), "");
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"a.OUT"}));
}

// A write cut short leaves the older report as it was, and no part-written
// file beside it.
TEST(WriteReportFile, AFailedWriteKeepsTheOlderReport) {
    TempDir temp;
    const TempDir sources;
    const std::string statement = Statement(sources);
    const fs::path report = temp.Path() / "a.OUT";
    WriteBytes(report, "older report\r\n");
    bool written = true;
    {
        const FileSizeLimit limit(4096);
        written = WriteReportFile(report.string(), std::string(1 << 20, 'n'), statement);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(report), "older report\r\n");
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"a.OUT"}));
}

// Neither a missing folder nor a folder in the report's place takes a report.
TEST(WriteReportFile, AnUnwritablePlaceIsReported) {
    TempDir temp;
    const TempDir sources;
    const std::string statement = Statement(sources);
    fs::create_directory(temp.Path() / "taken.OUT");
    EXPECT_FALSE(WriteReportFile((temp.Path() / "missing" / "a.OUT").string(), "text", statement));
    EXPECT_FALSE(WriteReportFile((temp.Path() / "taken.OUT").string(), "text", statement));
    EXPECT_TRUE(fs::is_directory(temp.Path() / "taken.OUT"));
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"taken.OUT"}));
}

}  // namespace
