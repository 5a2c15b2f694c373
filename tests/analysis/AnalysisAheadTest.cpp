// A file analysed while its parser stage runs gives what the run after the
// parser stage gives: the same report, the same findings, the same outputs.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "StatementGenerator.h"
#include "analysis/AnalyzeDirectory.h"
#include "analysis/AnalyzeFile.h"
#include "analysis/LoadStatement.h"
#include "support/Golden.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"
#include "support/TestPool.h"

namespace fs = std::filesystem;

namespace {

// Every file analysed ahead, however small, or none.
constexpr std::uint64_t kAlwaysAhead = 0;
constexpr std::uint64_t kNeverAhead = UINT64_MAX;

struct Collected {
    std::string report;
    RunOutcome outcome;
    FileFindings findings;
    std::vector<std::string> repaints;
};

Collected RunCollecting(const fs::path& file, std::uint64_t aheadFrom) {
    Collected run;
    RecordingView view;
    view.fieldText = file.string();
    std::string fileName = view.fieldText;
    FileRunOptions options;
    options.collect = &run.findings;
    options.analyseAheadFrom = aheadFrom;
    options.executor = &TestPool();
    run.outcome = AnalyzeFile(fileName, run.report, view, {}, options);
    run.repaints = view.panes;
    return run;
}

// The threads of this process now.
std::size_t ThreadsAlive() {
    std::error_code error;
    std::size_t count = 0;
    for (fs::directory_iterator task("/proc/self/task", error), end; !error && task != end; task.increment(error)) {
        ++count;
    }
    return count;
}

// Every field of a finding, one line, so that two lists compare whole.
std::vector<std::string> Lines(const FileFindings& findings) {
    std::vector<std::string> lines;
    for (const LocatedFinding& f : findings.findings) {
        lines.push_back(f.check + "|" + f.severity + "|" + f.aggregate + "|" + f.fitid + "|" + f.uniqueid + "|" +
                        f.element + "|" + f.value + "|" + f.calculated + "|" + f.message + "|" + f.text + "|" +
                        std::to_string(f.place.line) + ":" + std::to_string(f.place.column) + "|" +
                        std::to_string(f.elementPlace.line) + ":" + std::to_string(f.elementPlace.column));
    }
    return lines;
}

class AheadFixture : public testing::TestWithParam<std::string> {};

// The golden report, its repaints and its findings, from each fixture of the
// checks and of the runs.
TEST_P(AheadFixture, GivesTheReportAndFindingsOfTheRunAfterTheParser) {
    const fs::path source = kTestDir / GetParam();
    TempDir temp;
    const fs::path copy = temp.Path() / source.filename();
    fs::copy_file(source, copy);
    const Collected after = RunCollecting(copy, kNeverAhead);
    const Collected ahead = RunCollecting(copy, kAlwaysAhead);
    fs::path expected = source;
    ExpectMatchesGolden(expected.replace_extension(".expected"), ahead.report);
    EXPECT_EQ(ahead.report, after.report);
    EXPECT_EQ(ahead.outcome.status, after.outcome.status);
    EXPECT_EQ(ahead.outcome.findings, after.outcome.findings);
    EXPECT_EQ(ahead.repaints, after.repaints);
    EXPECT_EQ(Lines(ahead.findings), Lines(after.findings));
    EXPECT_EQ(ahead.findings.status, after.findings.status);
    EXPECT_EQ(ahead.findings.readOutcome, after.findings.readOutcome);
}

std::vector<std::string> Fixtures() {
    std::vector<std::string> cases;
    for (const char* folder : {"checks/fixtures", "analysis/fixtures"}) {
        for (const std::string& name : GoldenCases(kTestDir / folder)) {
            cases.push_back(std::string(folder) + "/" + name + ".ofx");
        }
    }
    return cases;
}

std::string FixtureName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.size() - 4);
    for (char& c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AheadFixture, testing::ValuesIn(Fixtures()), FixtureName);

// Statements large enough that each check by record goes through its
// collections in pieces, with a fault in one transaction of fifty, in the
// layouts real files use: the same report and findings, piece for piece.
TEST(AheadGenerated, PiecesJoinToTheReportOfTheRunAfterTheParser) {
    for (const StatementLayout layout : {StatementLayout::Lines, StatementLayout::Dense}) {
        for (const bool xml : {false, true}) {
            SCOPED_TRACE(std::string(layout == StatementLayout::Dense ? "dense" : "lines") + (xml ? ", xml" : ""));
            StatementOptions options;
            options.layout = layout;
            options.xml = xml;
            options.targetBytes = layout == StatementLayout::Dense ? 6'000'000 : 14'000'000;
            options.faultShare = 0.02;
            options.securities = 500;
            TempDir temp;
            const fs::path file = temp.Path() / "generated.ofx";
            std::FILE* out = std::fopen(file.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            const StatementSummary summary = WriteStatement(options, out);
            ASSERT_EQ(std::fclose(out), 0);
            // Enough investment transactions, which four checks by record
            // go through, for two pieces or more (of 4,096 records at least).
            ASSERT_GT(summary.investmentTransactions, 2 * 4096U);
            const Collected after = RunCollecting(file, kNeverAhead);
            // Besides this thread: what the process had before (a sanitizer's
            // thread, say), less the pool's workers already made.
            const std::size_t others = ThreadsAlive() - TestPool().StartedThreads();
            std::atomic<std::size_t> most{0};
            Collected ahead;
            {
                // The run's threads are the pool's and this one: the checks,
                // their pieces and the .OR1's writer are tasks, not threads.
                const std::jthread sampler([&most](const std::stop_token& stop) {
                    while (!stop.stop_requested()) {
                        most = std::max(most.load(), ThreadsAlive());
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                });
                ahead = RunCollecting(file, kAlwaysAhead);
            }
            EXPECT_LE(most.load(), others + TestPool().MostThreads() + 1);  // the sampler too
            ASSERT_EQ(after.outcome.status, Ending::Done);
            EXPECT_GT(after.findings.findings.size(), 100U);
            EXPECT_EQ(ahead.report, after.report);
            EXPECT_EQ(ahead.repaints, after.repaints);
            EXPECT_EQ(Lines(ahead.findings), Lines(after.findings));
        }
    }
}

// A load asked to stop ends at its next batch of lines without records,
// whether asked before tokenizing or while the text is tokenized.
TEST(AheadStop, AStoppedLoadGivesNoRecords) {
    TempDir temp;
    const fs::path file = temp.Path() / "generated.ofx";
    StatementOptions options;
    options.targetBytes = 3'000'000;
    WriteBytes(file, StatementText(options));
    SourceFile source;
    ReadSourceFile(file.string(), source);
    {
        std::stop_source stop;
        stop.request_stop();
        StatementRecords records;
        EXPECT_EQ(LoadStatement(
                      source, records, [](std::string_view) {}, stop.get_token())
                      .status,
                  Ending::Stopped);
        EXPECT_TRUE(records.invTrans.empty());
        EXPECT_EQ(records.text, nullptr);
        EXPECT_TRUE(records.source.empty());
    }
    {
        // Asked once tokenizing has begun: it stops before the text is
        // wholly tokenized, at a batch, so the line of its end never comes.
        std::stop_source stop;
        std::vector<std::string> lines;
        StatementRecords records;
        const Outcome result = LoadStatement(
            source, records,
            [&](std::string_view line) {
                lines.emplace_back(line);
                stop.request_stop();
            },
            stop.get_token());
        EXPECT_EQ(result.status, Ending::Stopped);
        EXPECT_EQ(lines, std::vector<std::string>{"Tokenizing Data\r\n"});
        EXPECT_TRUE(records.invTrans.empty());
        EXPECT_TRUE(records.positions.empty());
        EXPECT_EQ(records.text, nullptr);
        EXPECT_TRUE(records.source.empty());
    }
}

// A directory run with one job writes the same .OUT files and pane.
TEST(AheadDirectory, WritesTheReportsOfTheRunAfterTheParser) {
    std::vector<std::string> panes;
    std::vector<std::vector<std::string>> outputs;
    for (const std::uint64_t from : {kNeverAhead, kAlwaysAhead}) {
        TempDir temp;
        for (const std::string& name : GoldenCases(kTestDir / "checks" / "fixtures")) {
            fs::copy_file(kTestDir / "checks" / "fixtures" / (name + ".ofx"), temp.Path() / (name + ".ofx"));
        }
        RecordingView view;
        view.fieldText = temp.Path().string();
        std::string fileName = view.fieldText;
        std::string pane;
        DirectoryOptions options;
        options.analyseAheadFrom = from;
        options.executor = &TestPool();
        const DirectoryOutcome outcome = AnalyzeDirectory(fileName, pane, view, ParserStageInto({}), options);
        EXPECT_GT(outcome.reports, 0U);
        // The two runs' folders differ by name only.
        const std::string folder = temp.Path().string();
        for (std::size_t at = pane.find(folder); at != std::string::npos; at = pane.find(folder, at)) {
            pane.replace(at, folder.size(), "DIR");
        }
        panes.push_back(pane);
        std::vector<std::string> reports;
        for (const std::string& name : FilesIn(temp.Path())) {
            if (name.ends_with(".OUT")) {
                reports.push_back(name + "\n" + ReadBytes(temp.Path() / name));
            }
        }
        outputs.push_back(reports);
    }
    EXPECT_EQ(panes[1], panes[0]);
    EXPECT_EQ(outputs[1], outputs[0]);
}

}  // namespace
