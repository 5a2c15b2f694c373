#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FailingAllocator.h"
#include "analysis/AnalyzeDirectory.h"
#include "analysis/AnalyzeFile.h"
#include "support/Golden.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"
#include "support/TestPool.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDirectoryFixtures = kTestDir / "analysis" / "fixtures" / "directory";

constexpr const char* kOutOfMemoryLine = "ERROR -- Out Of Memory While Analyzing File\r\n";

// A statement with findings, followed by white space that the parser takes
// and the reading stage must hold, or with elements before its end, each a
// token the token list must hold: 256 KiB in all.
std::string PaddedStatement(const std::string& padding = " ") {
    std::string statement = ReadBytes(kDirectoryFixtures / "duplicate_fitid.ofx");
    const bool inside = padding != " ";
    const std::size_t end = inside ? statement.rfind("</OFX>") : statement.size();
    std::string pad;
    while (statement.size() + pad.size() + padding.size() <= (256 << 10)) {
        pad += padding;
    }
    statement.insert(end, pad);
    return statement + std::string((256 << 10) - statement.size(), ' ');
}

constexpr std::size_t kPaddedSize = 256 << 10;

// Allocations fail above this size once the parser stage has passed the file.
std::size_t failAfterParse = 0;

bool ParseThenExhaustMemory(const std::string& path, const SourceFile&, std::string& report, ParserErrors&) {
    FailAllocationsOver(0);
    const bool passed = ParseAndReport(path, report);
    if (fs::path(path).filename() == "padded.ofx") {
        FailAllocationsOver(failAfterParse);
    }
    return passed;
}

class OutOfMemory : public testing::Test {
protected:
    void TearDown() override { FailAllocationsOver(0); }
    TempDir m_temp;
};

// Memory runs out in the token list, after the parser stage (the file was
// read once before it): the report ends with the line that says so, the box
// names the file.
TEST_F(OutOfMemory, SingleFileRunEndsWithTheReportLine) {
    struct Case {
        std::string padding;
        std::size_t limit;
        std::string linesBefore;  // after the parser stage's
    };
    const std::vector<Case> cases = {
        {"<MEMO>x\n", kPaddedSize + 16, "Reading Data Into Buffer\r\nTokenizing Data\r\n"},
    };
    const fs::path file = m_temp.Path() / "padded.ofx";
    for (const Case& test : cases) {
        WriteBytes(file, PaddedStatement(test.padding));
        failAfterParse = test.limit;
        RecordingView view;
        view.fieldText = file.string();
        std::string fileName = view.fieldText;
        std::string reportText;
        const RunOutcome outcome = AnalyzeFile(fileName, reportText, view, ParseThenExhaustMemory);
        FailAllocationsOver(0);
        EXPECT_EQ(outcome.status, Ending::OutOfMemory) << test.limit;
        EXPECT_EQ(reportText,
                  "Running Data Through Parser\r\nNo Parse Errors\r\n\r\n" + test.linesBefore + kOutOfMemoryLine)
            << test.limit;
        EXPECT_EQ(view.paneText, reportText) << test.limit;
        ASSERT_EQ(view.messages.size(), 1u) << test.limit;
        EXPECT_EQ(view.messages[0].text, "Out of memory while analyzing " + file.string() +
                                             ". The file is too large for the memory available.");
        EXPECT_TRUE(view.buttonsEnabled);
    }
}

// Memory that runs out for the analysis running beside the parser stage is
// no failure of the run: once the parser stage has given its memory back,
// the file is analysed after it, with the report of a run with memory to
// spare.
TEST_F(OutOfMemory, AnAnalysisAheadShortOfMemoryIsMadeAfterTheParserStage) {
    const fs::path file = m_temp.Path() / "padded.ofx";
    WriteBytes(file, PaddedStatement());
    const std::string expected = AnalyzeToReport(file);
    ASSERT_NE(expected.find("Duplicate FITID"), std::string::npos);
    // Too little for the analysis's copy of the file from the start, all
    // the memory there is once the parser stage has passed the file.
    FailAllocationsOver(std::size_t{64} << 10);
    const ParserStage parseThenGiveMemory = [](const std::string& path, const SourceFile&, std::string& report,
                                               ParserErrors&) {
        const bool passed = ParseAndReport(path, report);
        FailAllocationsOver(0);
        return passed;
    };
    RecordingView view;
    view.fieldText = file.string();
    std::string fileName = view.fieldText;
    std::string reportText;
    FileRunOptions options;
    options.analyseAheadFrom = 0;
    options.executor = &TestPool();
    const RunOutcome outcome = AnalyzeFile(fileName, reportText, view, parseThenGiveMemory, options);
    EXPECT_EQ(outcome.status, Ending::Done);
    EXPECT_EQ(reportText, expected);
}

// Memory that runs out for the writer of the .OR1 behind the parse is the
// run's failure, as anywhere else: the out-of-memory line and box, not an
// output that could not be written.
TEST_F(OutOfMemory, AWriterBehindTheParseShortOfMemoryEndsTheRunOutOfMemory) {
    const fs::path file = m_temp.Path() / "large.ofx";
    std::string statement = ReadBytes(kDirectoryFixtures / "duplicate_fitid.ofx");
    statement.append(std::size_t{2} << 20, ' ');  // past where the .OR1 is written behind the parse
    WriteBytes(file, statement);
    // Less than a block of the writer's, more than the rest of the stage takes.
    const ParserStage stage = ParserStageInto({}, &TestPool());
    const ParserStage shortOfMemory = [&stage](const std::string& path, const SourceFile& source, std::string& report,
                                               ParserErrors& errors) {
        FailAllocationsOver(std::size_t{3} << 20);
        try {
            const bool passed = stage(path, source, report, errors);
            FailAllocationsOver(0);
            return passed;
        } catch (...) {
            FailAllocationsOver(0);
            throw;
        }
    };
    RecordingView view;
    view.fieldText = file.string();
    std::string fileName = view.fieldText;
    std::string reportText;
    FileRunOptions options;
    options.executor = &TestPool();
    const RunOutcome outcome = AnalyzeFile(fileName, reportText, view, shortOfMemory, options);
    EXPECT_EQ(outcome.status, Ending::OutOfMemory);
    EXPECT_EQ(reportText, std::string("Running Data Through Parser\r\nERROR -- Out Of Memory In The Parser\r\n\r\n") +
                              kOutOfMemoryLine);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text,
              "Out of memory while analyzing " + file.string() + ". The file is too large for the memory available.");
    EXPECT_FALSE(fs::exists(m_temp.Path() / "large.OR1"));
}

// The file that memory runs out on gets a report saying so; the files after
// it are analysed as usual.
TEST_F(OutOfMemory, DirectoryRunGoesOnWithTheNextFile) {
    const fs::path folder = m_temp.Path();
    fs::copy_file(kDirectoryFixtures / "duplicate_fitid.ofx", folder / "a.ofx");
    WriteBytes(folder / "padded.ofx", PaddedStatement("<MEMO>x\n"));
    fs::copy_file(kDirectoryFixtures / "duplicate_fitid.ofx", folder / "z.ofx");
    failAfterParse = kPaddedSize + 16;
    RecordingView view;
    view.fieldText = folder.string() + "/";
    std::string fileName = view.fieldText;
    std::string reportText;
    const DirectoryOutcome outcome = AnalyzeDirectory(fileName, reportText, view, ParseThenExhaustMemory);
    FailAllocationsOver(0);
    EXPECT_TRUE(outcome.outOfMemory);
    EXPECT_TRUE(outcome.AnyReport());
    EXPECT_EQ(ReadBytes(folder / "padded.OUT"), kOutOfMemoryLine);
    const std::string expected = ReadBytes(kDirectoryFixtures / "duplicate_fitid.OUT.expected");
    EXPECT_EQ(ReadBytes(folder / "a.OUT"), expected);
    EXPECT_EQ(ReadBytes(folder / "z.OUT"), expected);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, "Completed Analyzing Directory.");
}

}  // namespace
