/*
 * Runs the single-file analysis and checks its report, its outcome and what its view was shown on
 * the way. The golden cases compare whole reports; the other tests go through AnalyzeInView, which
 * fills a recording view, calls AnalyzeFile and hands back the view, strings and outcome together.
 * Its parser stage can be replaced, which lets a test get past the parser with a file that does
 * not exist. Tests that write or name an input use a TempDir of their own, so they do not see each
 * other's files.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "analysis/AnalyzeFile.h"
#include "support/Golden.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = kTestDir / "analysis" / "fixtures";

class AnalysisGolden : public testing::TestWithParam<std::string> {};

TEST_P(AnalysisGolden, ReportMatches) { ExpectReportMatchesGolden(kFixtures, GetParam()); }

// googletest builds this list when it registers the tests at run time. The names from
// GoldenCaseName must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, AnalysisGolden, testing::ValuesIn(GoldenCases(kFixtures)), GoldenCaseName);

struct FileRunResult {
    RecordingView view;
    std::string fileName;
    std::string reportText;
    RunOutcome outcome;
};

FileRunResult AnalyzeInView(const fs::path& file, ParserStage parse = ParserStageInto({})) {
    FileRunResult run;
    run.view.fieldText = file.string();
    run.fileName = file.string();
    // The same old text goes into the pane and the report, so a run that did not clear both would
    // carry it into the compared results.
    run.view.paneText = "report of an earlier run\r\n";
    run.reportText = run.view.paneText;
    run.outcome = AnalyzeFile(run.fileName, run.reportText, run.view, parse);
    return run;
}

// The pane after every event of a complete run: the restart, then each line
// as it is written.
TEST(AnalyzeFile, ShowsEveryLineAsItIsWritten) {
    TempDir temp;
    const fs::path file = temp.Path() / "clean.ofx";
    fs::copy_file(kFixtures / "no_aggregates.ofx", file);
    const FileRunResult run = AnalyzeInView(file);
    std::vector<std::string> expected = {""};
    std::string pane;
    // The view keeps the whole pane at each event, so every call records the text so far, not just
    // the added line. After two calls expected holds "", the first line, then both lines joined;
    // one line sent as two events would fail here even if the final report were equal.
    const auto line = [&](const char* text) {
        pane += text;
        expected.push_back(pane);
    };
    line("Running Data Through Parser\r\n");
    line("No Parse Errors\r\n\r\n");
    line("Reading Data Into Buffer\r\n");
    line("Tokenizing Data\r\n");
    line("Initializing Data Structures\r\n");
    line("Analyzing Data\r\n");
    line("Verifying Security Types\r\n");
    line("Verifying Security Uniqueness\r\n");
    line("Verifying FITID Uniqueness\r\n");
    line("Verifying Sign Correctness\r\n");
    line("Verifying Total Calculations\r\n");
    line("Verifying Other\r\n");
    line("Done Analyzing File\r\n");
    EXPECT_EQ(run.view.panes, expected);
    EXPECT_TRUE(run.view.fieldChanges.empty());
    EXPECT_EQ(run.reportText, pane);
}

// Stands in for a parser stage that passes whatever it is given, a file that
// could not be read among them.
bool PassWhateverTheRead(const std::string&, const SourceFile&, std::string& report, ParserErrors&) {
    // The heading "Running Data Through Parser" is not added here: the run writes it before
    // calling the stage.
    report += "No Parse Errors\r\n\r\n";
    return true;
}

// A file that passed the parser but could not be read: the report says so,
// no box is shown, and the buttons come back.
TEST(AnalyzeFile, UnreadableFileEndsTheRunWithoutABox) {
    TempDir temp;
    const fs::path file = temp.Path() / "missing.ofx";
    const FileRunResult run = AnalyzeInView(file, PassWhateverTheRead);
    EXPECT_EQ(run.outcome.status, Ending::CannotOpen);
    // The file is never created, so the failed open leaves ENOENT, which the outcome must carry to
    // the caller.
    EXPECT_EQ(run.outcome.error, ENOENT);
    EXPECT_STREQ(RunStatusName(run.outcome.status), "failed-read");
    EXPECT_EQ(run.reportText,
              "Running Data Through Parser\r\nNo Parse Errors\r\n\r\n"
              "Reading Data Into Buffer\r\nFailed to Open Source File\r\n");
    EXPECT_EQ(run.view.panes.back(), run.reportText);
    EXPECT_TRUE(run.view.messages.empty());
    EXPECT_EQ(run.view.buttonChanges, (std::vector<bool>{false, true}));
}

TEST(AnalyzeFile, CompletedRunKeepsButtonsDisabledUntilTheBoxIsClosed) {
    TempDir temp;
    const fs::path file = temp.Path() / "clean.ofx";
    fs::copy_file(kFixtures / "no_aggregates.ofx", file);
    const FileRunResult run = AnalyzeInView(file);
    EXPECT_EQ(run.outcome.status, Ending::Done);
    EXPECT_FALSE(run.outcome.findings);
    EXPECT_EQ(run.view.buttonChanges, (std::vector<bool>{false, true}));
    ASSERT_EQ(run.view.messages.size(), 1u);
    EXPECT_EQ(run.view.messages[0].text, "Completed Analyzing File.");
    // The button changes alone do not show when the box came. This value, taken as the box was
    // shown, places it between the two: disabled, box, enabled.
    EXPECT_FALSE(run.view.messages[0].buttonsEnabled);
    EXPECT_EQ(run.view.messages[0].paneText, run.reportText);
    // The run first clears the pane of the earlier run.
    ASSERT_FALSE(run.view.panes.empty());
    EXPECT_EQ(run.view.panes.front(), "");
    EXPECT_EQ(run.fileName, file.string());
}

// A file that cannot be opened already fails the parser stage, which reads
// it first: the box says so, with the stage's lines shown above it.
TEST(AnalyzeFile, MissingFileFailsAtTheParserStage) {
    TempDir temp;
    const FileRunResult run = AnalyzeInView(temp.Path() / "missing.ofx");
    EXPECT_EQ(run.outcome.status, Ending::ParserFailed);
    ASSERT_EQ(run.view.messages.size(), 1u);
    EXPECT_EQ(run.view.messages[0].text, "File Failed Parse.");
    EXPECT_EQ(run.view.messages[0].paneText, run.reportText);
    EXPECT_EQ(run.view.buttonChanges, (std::vector<bool>{false, true}));
    EXPECT_EQ(run.reportText,
              "Running Data Through Parser\r\n"
              "ERROR -- File not found, File empty, Out of Memory, or Unknown Parse Failure\r\n\r\n");
    EXPECT_EQ(run.view.paneText, run.reportText);
}

// Whatever the bytes, the run ends with a report and the buttons back.
TEST(AnalyzeFile, AnyBytesGiveAReport) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string binary(1 << 16, '\0');
    for (char& c : binary) {
        c = static_cast<char>(random());
    }
    std::string nested;
    // Leaves 200,000 tags open, 1.9 million bytes with no closing tag.
    for (int i = 0; i < 100000; ++i) {
        nested += "<STMTTRN><BUYSTOCK>";
    }
    // One line of about 21 MiB without a line break, with 1 MiB of spaces after the amount.
    const std::string longLine =
        "<OFX>" + std::string(20 << 20, 'x') + "<STMTTRN><TRNAMT>-1" + std::string(1 << 20, ' ') + "</STMTTRN></OFX>";
    // The length 15 counts 5 + 1 + 9 characters; without it the string would end at the zero byte,
    // after "<OFX>".
    const std::vector<std::string> inputs = {"",
                                             binary,
                                             std::string("<OFX>\0<STMTTRN>", 15),
                                             "no tag open at all",
                                             nested,
                                             longLine,
                                             "<OFX><BUYSTOCK><INVBUY><UNITS>5",
                                             std::string(1000, '<'),
                                             std::string(1000, '>')};
    TempDir temp;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const fs::path file = temp.Path() / ("input" + std::to_string(i) + ".ofx");
        WriteBytes(file, inputs[i]);
        const FileRunResult run = AnalyzeInView(file);
        // Other endings are accepted, a failed parse included. The index in the message finds the
        // input: 4 is the nested one.
        EXPECT_NE(run.outcome.status, Ending::OutOfMemory) << "input " << i;
        EXPECT_FALSE(run.reportText.empty()) << "input " << i;
        EXPECT_TRUE(run.view.buttonsEnabled) << "input " << i;
    }
}

}  // namespace
