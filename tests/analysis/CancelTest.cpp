// A run stopped by its view at a stage or file boundary, and the progress it
// reports on the way.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "analysis/AnalyzeDirectory.h"
#include "analysis/AnalyzeFile.h"
#include "support/Golden.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"
#include "support/TestPool.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = kTestDir / "analysis" / "fixtures";
const fs::path kDirectoryFixtures = kFixtures / "directory";
constexpr std::string_view kCancelled = "Analysis Cancelled By The User\r\n";

// Asks to stop from its cancelAt-th question on (0: never); writes down the
// report as it stood at each question, and every progress call.
class CancellingView : public RecordingView {
public:
    explicit CancellingView(std::size_t cancelAt) : m_cancelAt(cancelAt) {}

    bool CancelRequested() override {
        reportAtQuestion.push_back(paneText);
        return m_cancelAt != 0 && reportAtQuestion.size() >= m_cancelAt;
    }
    void Progress(const RunProgress& progress) override { progressSeen.push_back(progress); }

    std::vector<std::string> reportAtQuestion;
    std::vector<RunProgress> progressSeen;

private:
    std::size_t m_cancelAt;
};

struct FileRun {
    explicit FileRun(std::size_t cancelAt) : view(cancelAt) {}
    CancellingView view;
    RunOutcome outcome;
    std::string report;
};

// aheadFrom: the file is analysed while the parser stage runs from this
// size on (0: always).
FileRun RunOn(const fs::path& file, std::size_t cancelAt, std::uint64_t aheadFrom = kAnalyseAheadFrom) {
    FileRun run(cancelAt);
    run.view.fieldText = file.string();
    std::string fileName = run.view.fieldText;
    FileRunOptions options;
    options.analyseAheadFrom = aheadFrom;
    options.executor = &TestPool();
    run.outcome = AnalyzeFile(fileName, run.report, run.view, {}, options);
    return run;
}

// A clean statement of one transaction a line, of at least bytes.
std::string LargeStatement(std::size_t bytes) {
    std::string text = "<OFX>\n";
    while (text.size() < bytes) {
        text += "<STMTTRN><TRNTYPE>DEBIT<TRNAMT>-1.00<FITID>x</STMTTRN>\n";
    }
    text += "</OFX>\n";
    return text;
}

// The first line of text, CR LF included.
std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find('\n') + 1)); }

}  // namespace

// The boundaries fall before the records are read, before the checks, and
// before each check that has a line of its own; a stop at any of them ends
// the report with the cancel line right after what the full run had written
// by then, shows no final box and leaves no file but the parser's outputs.
TEST(CancelFileRun, StopsAtEachStageBoundary) {
    TempDir temp;
    const fs::path file = temp.Path() / "statement.ofx";
    fs::copy_file(kTestDir / "checks" / "fixtures" / "signs_payments.ofx", file);
    const FileRun full = RunOn(file, 0);
    ASSERT_EQ(full.outcome.status, Ending::Done);
    std::vector<std::string> nextLines;
    for (const std::string& asked : full.view.reportAtQuestion) {
        ASSERT_EQ(full.report.compare(0, asked.size(), asked), 0);
        nextLines.push_back(FirstLine(std::string_view(full.report).substr(asked.size())));
    }
    EXPECT_EQ(nextLines, (std::vector<std::string>{"Reading Data Into Buffer\r\n", "Analyzing Data\r\n",
                                                   "Verifying Security Uniqueness\r\n",
                                                   "Verifying FITID Uniqueness\r\n", "Verifying Sign Correctness\r\n",
                                                   "Verifying Total Calculations\r\n", "Verifying Other\r\n"}));

    for (std::size_t at = 1; at <= 2 * full.view.reportAtQuestion.size(); ++at) {
        // Each boundary twice: then with the file analysed while the parser
        // stage ran.
        const std::size_t boundary = (at - 1) % full.view.reportAtQuestion.size() + 1;
        const bool ahead = at > full.view.reportAtQuestion.size();
        SCOPED_TRACE("stopped at boundary " + std::to_string(boundary) + (ahead ? ", analysed ahead" : ""));
        const FileRun run = RunOn(file, boundary, ahead ? 0 : UINT64_MAX);
        EXPECT_EQ(run.outcome.status, Ending::Stopped);
        EXPECT_EQ(run.report, full.view.reportAtQuestion[boundary - 1] + std::string(kCancelled));
        EXPECT_EQ(run.view.paneText, run.report);
        EXPECT_TRUE(run.view.messages.empty());
        EXPECT_EQ(run.view.buttonChanges, (std::vector<bool>{false, true}));
        EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"statement.OR1", "statement.ofx"}));
    }
}

// Parser stage, records, then each of the checks by number.
TEST(CancelFileRun, ReportsEachStageAsItBegins) {
    TempDir temp;
    const fs::path file = temp.Path() / "statement.ofx";
    fs::copy_file(kFixtures / "no_aggregates.ofx", file);
    const FileRun run = RunOn(file, 0);
    std::vector<std::string> seen;
    for (const RunProgress& progress : run.view.progressSeen) {
        seen.push_back(std::to_string(static_cast<int>(progress.stage)) + ":" + std::to_string(progress.done) + "/" +
                       std::to_string(progress.total));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0:0/0", "1:0/0", "2:0/7", "2:1/7", "2:2/7", "2:3/7", "2:4/7", "2:5/7",
                                              "2:6/7"}));
}

// A statement of megabytes tells its parser stage in steps of regenerated
// text, of the file's size, never going back (the regenerated text of a
// dense file is longer than the file: the last steps stand at its size).
TEST(CancelFileRun, ParserStageOfALargeFileMovesByItsBytes) {
    TempDir temp;
    const fs::path file = temp.Path() / "large.ofx";
    const std::string text = LargeStatement(std::size_t{20} << 20);
    WriteBytes(file, text);
    const FileRun run = RunOn(file, 0);
    ASSERT_EQ(run.outcome.status, Ending::Done);
    std::vector<std::size_t> parserSteps;
    for (const RunProgress& progress : run.view.progressSeen) {
        if (progress.stage == RunStage::Parser && progress.total != 0) {
            EXPECT_EQ(progress.total, text.size());
            EXPECT_LE(progress.done, progress.total);
            parserSteps.push_back(progress.done);
        }
    }
    ASSERT_GE(parserSteps.size(), 3u);
    EXPECT_LT(parserSteps.front(), text.size() / 2);
    for (std::size_t step = 1; step < parserSteps.size(); ++step) {
        EXPECT_GE(parserSteps[step], parserSteps[step - 1]);
    }
}

// A view whose cancel flag is set as the parser stage first tells how far it
// has come, midway through the parse.
class CancelInParserView : public RecordingView {
public:
    const std::atomic<bool>* CancelFlag() const override { return &m_cancel; }
    bool CancelRequested() override { return m_cancel.load(); }
    void Progress(const RunProgress& progress) override {
        progressSeen.push_back(progress);
        if (progress.stage == RunStage::Parser && progress.total != 0) {
            m_cancel = true;
        }
    }
    void Cancel() { m_cancel = true; }
    std::vector<RunProgress> progressSeen;

private:
    std::atomic<bool> m_cancel{false};
};

// A cancel during the parse ends the run in the parser stage, whether or not
// the file is analysed meanwhile: the stage adds nothing to the report, no
// output stays beside the file, no box comes and no later stage begins.
TEST(CancelFileRun, CancelDuringTheParseEndsTheParserStage) {
    TempDir temp;
    const fs::path file = temp.Path() / "large.ofx";
    const std::string text = LargeStatement(std::size_t{40} << 20);
    WriteBytes(file, text);
    for (const std::uint64_t aheadFrom : {std::uint64_t{0}, UINT64_MAX}) {
        SCOPED_TRACE(aheadFrom == 0 ? "analysed ahead" : "not analysed ahead");
        CancelInParserView view;
        view.fieldText = file.string();
        std::string fileName = view.fieldText;
        std::string report;
        FileRunOptions options;
        options.analyseAheadFrom = aheadFrom;
        options.executor = &TestPool();
        const RunOutcome outcome = AnalyzeFile(fileName, report, view, {}, options);
        EXPECT_EQ(outcome.status, Ending::Stopped);
        EXPECT_EQ(report, "Running Data Through Parser\r\n" + std::string(kCancelled));
        EXPECT_EQ(view.paneText, report);
        EXPECT_TRUE(view.messages.empty());
        EXPECT_EQ(FilesIn(temp.Path()), std::vector<std::string>{"large.ofx"});
        ASSERT_FALSE(view.progressSeen.empty());
        EXPECT_EQ(view.progressSeen.back().stage, RunStage::Parser);
    }
}

// A stop before the k-th file: the files before it have their reports, the
// pane ends with the cancel line, and no final box says the run completed.
TEST(CancelDirectoryRun, StopsAtEachFileBoundary) {
    const std::vector<std::string> names = {"broken.ofx", "clean_a.ofx", "duplicate_fitid.ofx"};
    for (std::size_t at = 1; at <= names.size(); ++at) {
        SCOPED_TRACE("stopped before file " + std::to_string(at));
        TempDir temp;
        for (const std::string& name : names) {
            fs::copy_file(kDirectoryFixtures / name, temp.Path() / name);
        }
        CancellingView view(at);
        view.fieldText = temp.Path().string() + "/";
        std::string fileName = view.fieldText;
        std::string pane;
        const DirectoryOutcome outcome = AnalyzeDirectory(fileName, pane, view);

        EXPECT_TRUE(outcome.cancelled);
        EXPECT_EQ(outcome.files, names.size());
        EXPECT_TRUE(view.messages.empty());
        ASSERT_EQ(view.reportAtQuestion.size(), at);
        EXPECT_EQ(pane, view.reportAtQuestion.back() + std::string(kCancelled));
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool listed = pane.find("\t" + view.fieldText + names[i] + "\r\n") != std::string::npos;
            EXPECT_EQ(listed, i + 1 < at) << names[i];
        }
        // broken.ofx gets the parser's report and its trace, duplicate_fitid.ofx a report.
        const bool brokenDone = at > 1;
        EXPECT_EQ(fs::exists(temp.Path() / "broken.OUT"), brokenDone);
        EXPECT_EQ(fs::exists(temp.Path() / "broken.TR1"), brokenDone);
        EXPECT_FALSE(fs::exists(temp.Path() / "duplicate_fitid.OUT"));
        EXPECT_EQ(outcome.failedParse, brokenDone ? 1u : 0u);
        EXPECT_EQ(outcome.reports, brokenDone ? 1u : 0u);
        for (const std::string& entry : FilesIn(temp.Path())) {
            EXPECT_NE(entry.front(), '.') << "a temporary file stayed: " << entry;
        }
    }
}

// A cancel as a file's parser stage begins stops that stage through the
// view's flag: the file is left as one not begun (no .OR1, no .TR1, no
// .OUT, not listed), the files before it keep their reports and no later
// one is begun.
TEST(CancelDirectoryRun, CancelInTheParserStageLeavesTheFileNotBegun) {
    const std::vector<std::string> names = {"broken.ofx", "clean_a.ofx", "duplicate_fitid.ofx"};
    for (std::size_t stopped = 0; stopped < 2; ++stopped) {
        SCOPED_TRACE("stopped in " + names[stopped]);
        TempDir temp;
        for (const std::string& name : names) {
            fs::copy_file(kDirectoryFixtures / name, temp.Path() / name);
        }
        CancelInParserView view;
        view.fieldText = temp.Path().string() + "/";
        std::string fileName = view.fieldText;
        std::string pane;
        const ParserStage real = ParserStageInto({}, &TestPool(), nullptr, view.CancelFlag());
        const std::string stoppedPath = view.fieldText + names[stopped];
        const ParserStage parse = [&](const std::string& path, const SourceFile& source, std::string& report,
                                      ParserErrors& errors) {
            if (path == stoppedPath) {
                view.Cancel();
            }
            return real(path, source, report, errors);
        };
        DirectoryOptions options;
        options.executor = &TestPool();
        const DirectoryOutcome outcome = AnalyzeDirectory(fileName, pane, view, parse, options);

        EXPECT_TRUE(outcome.cancelled);
        EXPECT_TRUE(view.messages.empty());
        ASSERT_GE(pane.size(), kCancelled.size());
        EXPECT_EQ(pane.substr(pane.size() - kCancelled.size()), kCancelled);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool listed = pane.find("\t" + view.fieldText + names[i] + "\r\n") != std::string::npos;
            EXPECT_EQ(listed, i < stopped) << names[i];
        }
        const bool brokenDone = stopped > 0;
        EXPECT_EQ(outcome.failedParse, brokenDone ? 1u : 0u);
        std::vector<std::string> expected = {"broken.ofx", "clean_a.ofx", "duplicate_fitid.ofx"};
        if (brokenDone) {
            expected = {"broken.OUT", "broken.TR1", "broken.ofx", "clean_a.ofx", "duplicate_fitid.ofx"};
        }
        EXPECT_EQ(FilesIn(temp.Path()), expected);
    }
}

// Without a stop every file is counted, and the progress goes file by file
// to the end.
TEST(CancelDirectoryRun, CountsAndProgressOfAWholeRun) {
    TempDir temp;
    for (const char* name : {"broken.ofx", "clean_a.ofx", "clean_b.ofx", "duplicate_fitid.ofx"}) {
        fs::copy_file(kDirectoryFixtures / name, temp.Path() / name);
    }
    CancellingView view(0);
    view.fieldText = temp.Path().string();
    std::string fileName = view.fieldText;
    std::string pane;
    const DirectoryOutcome outcome = AnalyzeDirectory(fileName, pane, view);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.files, 4u);
    EXPECT_EQ(outcome.reports, 2u);
    EXPECT_EQ(outcome.failedParse, 1u);
    std::vector<std::size_t> done;
    for (const RunProgress& progress : view.progressSeen) {
        EXPECT_EQ(progress.stage, RunStage::Files);
        EXPECT_EQ(progress.total, 4u);
        done.push_back(progress.done);
    }
    EXPECT_EQ(done, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, "Completed Analyzing Directory.");
}
