// The .OR1 and .TR1 files replace older ones only once wholly written: a
// failed write leaves the older file and no temporary file behind, and says
// which file it could not write.

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "ChildStage.h"
#include "parser/ParseAndReport.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFaulty = "<OFX>\n<a>1\n</OFX>\n";
constexpr const char* kUnwritable = "ERROR -- Parser Output Could Not Be Written: ";

std::string UnwritableLine(const fs::path& file) { return kUnwritable + file.string() + "\r\n\r\n"; }

std::set<std::string> Names(const fs::path& folder) {
    const std::vector<std::string> names = FilesIn(folder);
    return {names.begin(), names.end()};
}

constexpr const char* kNoParseErrors = "No Parse Errors\r\n\r\n";

// The report of the parser stage on the same bytes in a folder of its own.
std::string ReportElsewhere(const std::string& bytes) {
    TempDir temp;
    WriteBytes(temp.Path() / "stmt.ofx", bytes);
    std::string report;
    ParseAndReport((temp.Path() / "stmt.ofx").string(), report);
    return report;
}

// A clean statement of so many transactions: 10,000 regenerate to about
// 500 KB; 100,000 to 5 MB, which are written on a thread of their own.
std::string CleanStatement(int transactions = 10'000) {
    std::string text = "<OFX>\n<BANKTRANLIST>\n";
    for (int i = 0; i < transactions; ++i) {
        text += "<STMTTRN>\n<FITID>" + std::to_string(i) + "\n</STMTTRN>\n";
    }
    return text + "</BANKTRANLIST>\n</OFX>\n";
}

TEST(ParserOutput, FaultyFileKeepsTheOlderRegeneratedText) {
    TempDir temp;
    WriteBytes(temp.Path() / "stmt.ofx", kFaulty);
    WriteBytes(temp.Path() / "stmt.OR1", "older");
    std::string report;
    EXPECT_FALSE(ParseAndReport((temp.Path() / "stmt.ofx").string(), report));
    EXPECT_EQ(ReadBytes(temp.Path() / "stmt.OR1"), "older");
    EXPECT_EQ(ReadBytes(temp.Path() / "stmt.TR1"), report);
    EXPECT_EQ(Names(temp.Path()), (std::set<std::string>{"stmt.ofx", "stmt.OR1", "stmt.TR1"}));
}

TEST(ParserOutput, CleanFileReplacesTheOlderTextAndLeavesNoTemporaryFile) {
    TempDir temp;
    WriteBytes(temp.Path() / "stmt.ofx", "<OFX><A>1</OFX>");
    WriteBytes(temp.Path() / "stmt.OR1", "older");
    std::string report;
    EXPECT_TRUE(ParseAndReport((temp.Path() / "stmt.ofx").string(), report));
    EXPECT_EQ(ReadBytes(temp.Path() / "stmt.OR1"), "<OFX>\r\n  <A>1\r\n</OFX>\r\n");
    EXPECT_EQ(Names(temp.Path()), (std::set<std::string>{"stmt.ofx", "stmt.OR1"}));
}

// A folder in the place of an output cannot be replaced; it stays as it
// was and no temporary file is left beside it. (This is a failure that
// bites for root too.) The parse's own outcome stands, followed by the line
// naming the output.
TEST(ParserOutput, FolderInThePlaceOfAnOutput) {
    TempDir temp;
    WriteBytes(temp.Path() / "clean.ofx", "<OFX><A>1</OFX>");
    WriteBytes(temp.Path() / "faulty.ofx", kFaulty);
    fs::create_directory(temp.Path() / "clean.OR1");
    fs::create_directory(temp.Path() / "faulty.TR1");
    std::string report;
    EXPECT_TRUE(ParseAndReport((temp.Path() / "clean.ofx").string(), report));
    EXPECT_EQ(report, kNoParseErrors + UnwritableLine(temp.Path() / "clean.OR1"));
    report.clear();
    EXPECT_FALSE(ParseAndReport((temp.Path() / "faulty.ofx").string(), report));
    EXPECT_EQ(report, ReportElsewhere(kFaulty) + UnwritableLine(temp.Path() / "faulty.TR1"));
    EXPECT_TRUE(fs::is_empty(temp.Path() / "clean.OR1"));
    EXPECT_TRUE(fs::is_empty(temp.Path() / "faulty.TR1"));
    EXPECT_EQ(Names(temp.Path()), (std::set<std::string>{"clean.ofx", "clean.OR1", "faulty.ofx", "faulty.TR1"}));
}

// A write that fails midway (here at a file size limit of the child, which
// root is held to as well): the older text stays, the temporary file goes,
// and the file still passes. A small statement and one whose text (10 MB)
// is written on a thread of its own, stopped in its first block or a later
// one.
TEST(ParserOutput, WriteFailingMidwayKeepsTheOlderText) {
    struct Case {
        int transactions;
        rlim_t limit;
    };
    for (const Case& row : {Case{10'000, 64 * 1024}, Case{200'000, 64 * 1024}, Case{200'000, 6 << 20}}) {
        TempDir temp;
        const fs::path file = temp.Path() / "stmt.ofx";
        WriteBytes(file, CleanStatement(row.transactions));
        WriteBytes(temp.Path() / "stmt.OR1", "older");
        const ChildStageResult result = RunStageInChild(file, [&row] {
            const struct rlimit limit = {row.limit, row.limit};
            return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        });
        ASSERT_TRUE(result.completed) << row.transactions << " " << row.limit;
        EXPECT_TRUE(result.passed) << row.transactions << " " << row.limit;
        EXPECT_EQ(result.report, kNoParseErrors + UnwritableLine(temp.Path() / "stmt.OR1"));
        EXPECT_TRUE(ReadBytes(temp.Path() / "stmt.OR1") == "older");
        EXPECT_EQ(Names(temp.Path()), (std::set<std::string>{"stmt.ofx", "stmt.OR1"}));
    }
}

// The text written on a thread of its own is the text regenerated.
TEST(ParserOutput, LargeRegeneratedTextArrivesWhole) {
    TempDir temp;
    WriteBytes(temp.Path() / "stmt.ofx", CleanStatement(100'000));
    WriteBytes(temp.Path() / "stmt.OR1", "older");
    std::string report;
    EXPECT_TRUE(ParseAndReport((temp.Path() / "stmt.ofx").string(), report));
    std::string expected = "<OFX>\r\n  <BANKTRANLIST>\r\n";
    for (int i = 0; i < 100'000; ++i) {
        expected += "    <STMTTRN>\r\n      <FITID>" + std::to_string(i) + "\r\n    </STMTTRN>\r\n";
    }
    expected += "  </BANKTRANLIST>\r\n</OFX>\r\n";
    ASSERT_GT(expected.size(), std::size_t{1} << 20);
    EXPECT_TRUE(ReadBytes(temp.Path() / "stmt.OR1") == expected);
    EXPECT_EQ(Names(temp.Path()), (std::set<std::string>{"stmt.ofx", "stmt.OR1"}));
}

// A folder that cannot be written: for root, whom permissions do not hold,
// the child first becomes the unprivileged user "nobody".
TEST(ParserOutput, UnwritableFolderIsNamedInTheReport) {
    TempDir temp;
    const fs::path folder = temp.Path() / "locked";
    fs::create_directory(folder);
    const fs::path file = folder / "stmt.ofx";
    WriteBytes(file, "<OFX><A>1</OFX>");
    fs::permissions(temp.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const ChildStageResult result = RunStageInChild(file, [&folder] {
        if (::geteuid() != 0) {
            return true;
        }
        constexpr uid_t kNobody = 65534;
        // Dropping privileges makes the process undumpable, which would hide
        // /proc/self/exe, by which the component is found.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
            ::prctl(PR_SET_DUMPABLE, 1) != 0) {
            return false;
        }
        // The component and the statement must be readable for "nobody" too.
        std::error_code error;
        const fs::path program = fs::read_symlink("/proc/self/exe", error);
        return !error && ::access(program.parent_path().c_str(), R_OK | X_OK) == 0 &&
               ::access(folder.c_str(), R_OK | X_OK) == 0;
    });
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    if (!result.prepared) {
        GTEST_SKIP() << "running as root, and the user \"nobody\" cannot reach the build or the temporary folder";
    }
    ASSERT_TRUE(result.completed);
    EXPECT_TRUE(result.passed);
    EXPECT_EQ(result.report, kNoParseErrors + UnwritableLine(folder / "stmt.OR1"));
    EXPECT_EQ(Names(folder), (std::set<std::string>{"stmt.ofx"}));
}

}  // namespace
