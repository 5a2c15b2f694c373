#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalyzeFile.h"
#include "support/Golden.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"
#include "support/TestPool.h"

namespace fs = std::filesystem;

namespace {

const fs::path kStatement = kTestDir / "analysis" / "fixtures" / "directory" / "duplicate_fitid.ofx";

// What another program does to the file after the parser stage passed it.
std::function<void(const fs::path&)> changeAfterParse;

bool ParseThenChange(const std::string& path, std::string& report, ParserErrors&) {
    const bool passed = ParseAndReport(path, report);
    changeAfterParse(path);
    return passed;
}

// Each case runs with the analysis after the parser stage, and with it
// running while the parser stage runs.
constexpr std::uint64_t kAheadOrNot[] = {UINT64_MAX, 0};

FileRunOptions Ahead(std::uint64_t from) {
    FileRunOptions options;
    options.analyseAheadFrom = from;
    options.executor = &TestPool();
    return options;
}

struct ChangedRun {
    RecordingView view;
    std::string report;
    RunOutcome outcome;
};

// The single-file run of file, changed after its parser stage by change.
ChangedRun RunChangedAfterParse(const fs::path& file, std::function<void(const fs::path&)> change,
                                std::uint64_t aheadFrom) {
    changeAfterParse = std::move(change);
    ChangedRun run;
    run.view.fieldText = file.string();
    std::string fileName = run.view.fieldText;
    run.outcome = AnalyzeFile(fileName, run.report, run.view, ParseThenChange, Ahead(aheadFrom));
    return run;
}

struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
    std::string lastLine;
};

// A file taken away, replaced by a named pipe that no one writes, or grown
// past what the analysis takes, between the parser stage and the reading:
// the report ends with the line that says so, without waiting.
TEST(ChangedBetweenStages, TheReportSaysWhyTheRunStopped) {
    const std::vector<Case> cases = {
        {"removed", [](const fs::path& file) { fs::remove(file); }, "Failed to Open Source File\r\n"},
        {"replaced by a named pipe",
         [](const fs::path& file) {
             fs::remove(file);
             ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
         },
         "Failed to Open Source File\r\n"},
        {"grown past 2 GB", [](const fs::path& file) { fs::resize_file(file, 3ull << 30); },
         "ERROR -- File Too Large To Analyze (2 GiB or more)\r\n"},
    };
    for (const Case& test : cases) {
        for (const std::uint64_t aheadFrom : kAheadOrNot) {
            SCOPED_TRACE(std::string(test.name) + (aheadFrom == 0 ? ", analysed ahead" : ""));
            TempDir temp;
            const fs::path file = temp.Path() / "statement.ofx";
            fs::copy_file(kStatement, file);
            const ChangedRun run = RunChangedAfterParse(file, test.change, aheadFrom);
            EXPECT_EQ(run.outcome.status, RunStatus::FailedRead);
            EXPECT_EQ(run.report,
                      "Running Data Through Parser\r\nNo Parse Errors\r\n\r\nReading Data Into Buffer\r\n" +
                          test.lastLine);
            EXPECT_EQ(run.view.paneText, run.report);
            EXPECT_TRUE(run.view.buttonsEnabled);
        }
    }
}

// A file written over with another statement between the parser stage and
// the reading: the findings are those of the statement it now holds, also
// when the old one was analysed while the parser stage ran.
TEST(ChangedBetweenStages, TheAnalysisReadsTheFileAsItNowIs) {
    const fs::path other = kTestDir / "checks" / "fixtures" / "fitid_duplicates.ofx";
    TempDir temp;
    const fs::path alone = temp.Path() / "other.ofx";
    fs::copy_file(other, alone);
    const std::string expected = AnalyzeToReport(alone);
    ASSERT_NE(expected.find("FITID"), std::string::npos);
    for (const std::uint64_t aheadFrom : kAheadOrNot) {
        SCOPED_TRACE(aheadFrom == 0 ? "analysed ahead" : "analysed after");
        const fs::path file = temp.Path() / "statement.ofx";
        fs::copy_file(kStatement, file, fs::copy_options::overwrite_existing);
        const ChangedRun run = RunChangedAfterParse(
            file, [&](const fs::path& path) { WriteBytes(path, ReadBytes(other)); }, aheadFrom);
        EXPECT_EQ(run.outcome.status, RunStatus::Completed);
        EXPECT_EQ(run.report, expected);
    }
}

}  // namespace
