// A run reads its file once, and both stages take views of those bytes: a
// file changed after the read, even between the parser stage and the
// analysis, is analysed as it was read, whether the analysis runs after the
// parser stage or while it runs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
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
const fs::path kOther = kTestDir / "checks" / "fixtures" / "fitid_duplicates.ofx";

// What another program does to the file after the parser stage passed it.
std::function<void(const fs::path&)> changeAfterParse;
// The bytes the parser stage was given.
std::string parsedBytes;

// The program's parser stage over the run's bytes, then the change.
bool ParseThenChange(const std::string& path, const SourceFile& source, std::string& report, ParserErrors& errors) {
    parsedBytes.assign(source.text);
    const bool passed = ParseAndReportInto(path, report, {}, {}, &errors, nullptr, &source);
    changeAfterParse(path);
    return passed;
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
    FileRunOptions options;
    options.analyseAheadFrom = aheadFrom;
    options.executor = &TestPool();
    run.outcome = AnalyzeFile(fileName, run.report, run.view, ParseThenChange, options);
    return run;
}

struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
};

// Taken away, replaced by a named pipe no one writes, grown past what the
// analysis takes, emptied, or written over with another statement: the
// report is the unchanged file's, and the parser stage had its bytes.
TEST(Snapshot, BothStagesTakeTheBytesTheRunRead) {
    const std::vector<Case> cases = {
        {"removed", [](const fs::path& file) { fs::remove(file); }},
        {"replaced by a named pipe",
         [](const fs::path& file) {
             fs::remove(file);
             ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
         }},
        {"grown past 2 GB", [](const fs::path& file) { fs::resize_file(file, 3ull << 30); }},
        {"emptied", [](const fs::path& file) { fs::resize_file(file, 0); }},
        {"written over with another statement", [](const fs::path& file) { WriteBytes(file, ReadBytes(kOther)); }},
    };
    TempDir unchanged;
    fs::copy_file(kStatement, unchanged.Path() / "statement.ofx");
    const std::string expected = AnalyzeToReport(unchanged.Path() / "statement.ofx");
    ASSERT_NE(expected.find("FITID"), std::string::npos);
    for (const Case& test : cases) {
        for (const std::uint64_t aheadFrom : {UINT64_MAX, std::uint64_t{0}}) {
            SCOPED_TRACE(std::string(test.name) + (aheadFrom == 0 ? ", analysed ahead" : ", analysed after"));
            TempDir temp;
            const fs::path file = temp.Path() / "statement.ofx";
            fs::copy_file(kStatement, file);
            const ChangedRun run = RunChangedAfterParse(file, test.change, aheadFrom);
            EXPECT_EQ(run.outcome.status, Ending::Done);
            EXPECT_EQ(run.report, expected);
            EXPECT_EQ(parsedBytes, ReadBytes(kStatement));
            EXPECT_TRUE(run.view.buttonsEnabled);
        }
    }
}

}  // namespace
