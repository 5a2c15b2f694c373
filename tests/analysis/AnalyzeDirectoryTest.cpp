#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/AnalyzeDirectory.h"
#include "support/Golden.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCleanStatement = kTestDir / "analysis" / "fixtures" / "no_aggregates.ofx";
const fs::path kDirectoryFixtures = kTestDir / "analysis" / "fixtures" / "directory";

constexpr const char* kPaneIntroduction =
    "Analyze Dir only analyzes OFX files.\r\nOutput for each file is in .OUT file.\r\n\r\n"
    "Files being processed:\r\n";

struct DirectoryRunResult {
    RecordingView view;
    std::string fileName;
    std::string reportText;
    DirectoryOutcome outcome;
};

DirectoryRunResult AnalyzeInView(const std::string& field) {
    DirectoryRunResult run;
    run.view.fieldText = field;
    run.fileName = field;
    run.view.paneText = "report of an earlier run\r\n";
    run.reportText = run.view.paneText;
    run.outcome = AnalyzeDirectory(run.fileName, run.reportText, run.view);
    return run;
}

TEST(AnalyzeDirectory, ListsOfxFilesByNameAndWritesNoReportForCleanFiles) {
    TempDir temp;
    const std::string directory = temp.Path().string();
    for (const char* name : {"b.ofx", "Mixed.Ofx", "a.OFX"}) {
        fs::copy_file(kCleanStatement, temp.Path() / name);
    }
    WriteBytes(temp.Path() / "notes.txt", "<OFX>");
    fs::create_directory(temp.Path() / "folder.ofx");

    const DirectoryRunResult run = AnalyzeInView(directory);

    // The missing trailing "/" is added and shown in the field.
    EXPECT_EQ(run.fileName, directory + "/");
    EXPECT_EQ(run.view.fieldText, directory + "/");
    EXPECT_EQ(run.view.fieldChanges, (std::vector<std::string>{directory + "/"}));
    EXPECT_EQ(run.reportText, std::string(kPaneIntroduction) + "\t" + directory + "/Mixed.Ofx\r\n" + "\t" + directory +
                                  "/a.OFX\r\n" + "\t" + directory + "/b.ofx\r\n");
    EXPECT_EQ(run.view.paneText, run.reportText);
    // The pane is cleared, then introduces the list.
    ASSERT_GE(run.view.panes.size(), 2u);
    EXPECT_EQ(run.view.panes[0], "");
    EXPECT_EQ(run.view.panes[1], kPaneIntroduction);
    EXPECT_TRUE(run.outcome.searched);
    EXPECT_FALSE(run.outcome.AnyReport());
    for (const std::string& name : FilesIn(temp.Path())) {
        EXPECT_EQ(name.find(".OUT"), std::string::npos) << name;
    }
}

TEST(AnalyzeDirectory, ButtonsComeBackBeforeTheFinalBox) {
    TempDir temp;
    fs::copy_file(kCleanStatement, temp.Path() / "a.ofx");
    const DirectoryRunResult run = AnalyzeInView(temp.Path().string() + "/");
    EXPECT_TRUE(run.view.fieldChanges.empty());
    EXPECT_EQ(run.view.buttonChanges, (std::vector<bool>{false, true}));
    ASSERT_EQ(run.view.messages.size(), 1u);
    EXPECT_EQ(run.view.messages[0].text, "Completed Analyzing Directory.");
    EXPECT_TRUE(run.view.messages[0].buttonsEnabled);
}

// A directory that cannot be searched, or holds no OFX file, leaves the pane
// as it was; the final box is shown all the same.
TEST(AnalyzeDirectory, NothingToSearchLeavesThePaneAlone) {
    TempDir temp;
    fs::copy_file(kCleanStatement, temp.Path() / "a.ofx");
    fs::create_directory(temp.Path() / "empty");
    struct Case {
        std::string field;
        bool searched;
    };
    const std::vector<Case> cases = {
        {(temp.Path() / "missing").string(), false},
        {(temp.Path() / "a.ofx").string(), false},
        {(temp.Path() / "empty").string(), true},
    };
    for (const Case& test : cases) {
        const DirectoryRunResult run = AnalyzeInView(test.field);
        EXPECT_EQ(run.outcome.searched, test.searched) << test.field;
        EXPECT_EQ(run.reportText, "report of an earlier run\r\n") << test.field;
        EXPECT_TRUE(run.view.panes.empty()) << test.field;
        ASSERT_EQ(run.view.messages.size(), 1u) << test.field;
        EXPECT_EQ(run.view.messages[0].text, "Completed Analyzing Directory.");
        EXPECT_EQ(run.view.buttonChanges, (std::vector<bool>{false, true}));
    }
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"a.ofx", "empty"}));
}

// Two clean files and one whose only problem is a FITID used twice: only the
// third gets a report, and an older report of that name is replaced whole.
TEST(AnalyzeDirectory, OnlyAFileWithFindingsGetsAReport) {
    TempDir temp;
    for (const char* name : {"clean_a.ofx", "clean_b.ofx", "duplicate_fitid.ofx"}) {
        fs::copy_file(kDirectoryFixtures / name, temp.Path() / name);
    }
    WriteBytes(temp.Path() / "duplicate_fitid.OUT", std::string(100000, 'x'));
    WriteBytes(temp.Path() / "clean_b.OUT", "report of an earlier run");
    const std::string directory = temp.Path().string() + "/";

    const DirectoryRunResult run = AnalyzeInView(directory);

    EXPECT_EQ(run.reportText, std::string(kPaneIntroduction) + "\t" + directory + "clean_a.ofx\r\n" + "\t" + directory +
                                  "clean_b.ofx\r\n" + "\t" + directory + "duplicate_fitid.ofx\r\n");
    EXPECT_TRUE(run.outcome.AnyReport());
    EXPECT_FALSE(run.outcome.AnyUnreadable());
    ExpectMatchesGolden(kDirectoryFixtures / "duplicate_fitid.OUT.expected",
                        ReadBytes(temp.Path() / "duplicate_fitid.OUT"));
    EXPECT_FALSE(fs::exists(temp.Path() / "clean_a.OUT"));
    EXPECT_EQ(ReadBytes(temp.Path() / "clean_b.OUT"), "report of an earlier run");
}

// A file that fails the parser gets a report holding the parser's text; the
// run goes on with the next file.
TEST(AnalyzeDirectory, AFileFailingTheParserGetsTheParserText) {
    TempDir temp;
    for (const char* name : {"broken.ofx", "duplicate_fitid.ofx"}) {
        fs::copy_file(kDirectoryFixtures / name, temp.Path() / name);
    }
    const DirectoryRunResult run = AnalyzeInView(temp.Path().string());
    ExpectMatchesGolden(kDirectoryFixtures / "broken.OUT.expected", ReadBytes(temp.Path() / "broken.OUT"));
    ExpectMatchesGolden(kDirectoryFixtures / "duplicate_fitid.OUT.expected",
                        ReadBytes(temp.Path() / "duplicate_fitid.OUT"));
    EXPECT_TRUE(fs::exists(temp.Path() / "broken.TR1"));
    EXPECT_FALSE(run.outcome.AnyUnreadable());
}

// Stands in for the parser stage: passes every file, but takes away the one
// named b.ofx, as another program might between the two stages.
bool PassAfterRemovingB(const std::string& path, const SourceFile&, std::string& report, ParserErrors&) {
    if (fs::path(path).filename() == "b.ofx") {
        fs::remove(path);
    }
    report += "No Parse Errors\r\n\r\n";
    return true;
}

// Both stages take the bytes the run read once: a file taken away after the
// read is analysed as it was read.
TEST(AnalyzeDirectory, AFileTakenAwayAfterItsReadIsAnalysedAsRead) {
    TempDir temp;
    for (const char* name : {"a.ofx", "b.ofx", "c.ofx"}) {
        fs::copy_file(kDirectoryFixtures / "duplicate_fitid.ofx", temp.Path() / name);
    }
    std::string fileName = temp.Path().string();
    std::string reportText;
    RecordingView view;
    view.fieldText = fileName;
    const DirectoryOutcome outcome = AnalyzeDirectory(fileName, reportText, view, PassAfterRemovingB);
    EXPECT_FALSE(outcome.AnyUnreadable());
    EXPECT_EQ(ReadBytes(temp.Path() / "b.OUT"), ReadBytes(kDirectoryFixtures / "duplicate_fitid.OUT.expected"));
    EXPECT_EQ(ReadBytes(temp.Path() / "a.OUT"), ReadBytes(kDirectoryFixtures / "duplicate_fitid.OUT.expected"));
    EXPECT_EQ(ReadBytes(temp.Path() / "c.OUT"), ReadBytes(kDirectoryFixtures / "duplicate_fitid.OUT.expected"));
}

// A report that cannot be created is not lost silently: the outcome names
// it, and so does the pane.
TEST(AnalyzeDirectory, AReportThatCannotBeWrittenIsNamed) {
    TempDir temp;
    fs::copy_file(kDirectoryFixtures / "duplicate_fitid.ofx", temp.Path() / "duplicate_fitid.ofx");
    fs::create_directory(temp.Path() / "duplicate_fitid.OUT");
    const DirectoryRunResult run = AnalyzeInView(temp.Path().string());
    const std::string report = temp.Path().string() + "/duplicate_fitid.OUT";
    EXPECT_EQ(run.outcome.unwrittenReports, (std::vector<std::string>{report}));
    EXPECT_EQ(run.reportText, std::string(kPaneIntroduction) + "\t" + temp.Path().string() +
                                  "/duplicate_fitid.ofx\r\n\tERROR -- Unable To Write Report File " + report + "\r\n");
    EXPECT_EQ(run.view.paneText, run.reportText);
}

}  // namespace
