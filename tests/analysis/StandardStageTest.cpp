// The stage that checks a file against the OFX standard, through the runs:
// its text in the report, its findings with their places and fixes, and the
// checks a filter leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/AnalyzeDirectory.h"
#include "analysis/AnalyzeFile.h"
#include "io/Executor.h"
#include "standard/ValidateStandard.h"
#include "support/Golden.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = kTestDir / "analysis" / "fixtures" / "standard";

// Everything a test looks at after the run, held by value because the view and the options end
// with Analyze.
struct StageRun {
    std::string report;
    RunOutcome outcome;
    FileFindings findings;
};

// departures.ofx is the sample with four departures from the standard: a
// DTSTART after its DTEND, a day 44, an enumerated value in another case
// and an amount with a thousands separator.
StageRun Analyze(bool validate, const CheckFilter* filter = nullptr, Executor* executor = nullptr) {
    // The run works on a copy in a folder of its own, so the fixture itself is never the file
    // analysed.
    TempDir temp;
    const fs::path file = temp.Path() / "departures.ofx";
    fs::copy_file(kFixtures / "departures.ofx", file);
    StageRun run;
    RecordingView view;
    std::string fileName = file.string();
    FileRunOptions options;
    options.validate = validate;
    options.filter = filter;
    // The collector points into the local run, which must therefore stay alive until AnalyzeFile
    // returns; options ends with this function.
    options.collect = &run.findings;
    options.executor = executor;
    run.outcome = AnalyzeFile(fileName, run.report, view, {}, options);
    return run;
}

std::vector<std::string> StandardFindings(const FileFindings& findings) {
    std::vector<std::string> listed;
    for (const LocatedFinding& finding : findings.findings) {
        // rfind from position 0 can match only at the start, so it is a prefix test.
        if (finding.check.rfind("value-", 0) == 0 || finding.check == "date-range") {
            listed.push_back(finding.check + ":" + std::to_string(finding.place.line) + ":" + finding.severity);
        }
    }
    return listed;
}

TEST(StandardStage, ReportGainsItsStageAfterTheChecks) {
    const StageRun run = Analyze(true);
    ExpectMatchesGolden(kFixtures / "departures.expected", run.report);
    // Findings of severity ERROR are results, not a failure of the run, which still ends as Done.
    EXPECT_EQ(run.outcome.status, Ending::Done);
    EXPECT_TRUE(run.outcome.findings);
}

// With threads the stage begins with the parser stage, beside the rest of
// the analysis: the report and the findings are the same.
TEST(StandardStage, MadeAtOnceWithTheOtherStagesItIsTheSame) {
    Executor executor(4);
    const StageRun atOnce = Analyze(true, nullptr, &executor);
    ExpectMatchesGolden(kFixtures / "departures.expected", atOnce.report);
    EXPECT_EQ(StandardFindings(atOnce.findings), StandardFindings(Analyze(true).findings));
}

TEST(StandardStage, WithoutItTheReportIsAsBefore) {
    const StageRun run = Analyze(false);
    EXPECT_EQ(run.report.find("Verifying OFX Standard"), std::string::npos);
    const StageRun validated = Analyze(true);
    // The validated report up to the stage's heading must equal the plain one up to its closing
    // line, so the stage adds text only from that point on. If the heading were missing, find
    // would give npos and the whole validated report would be compared.
    EXPECT_EQ(validated.report.substr(0, validated.report.find("Verifying OFX Standard")),
              run.report.substr(0, run.report.find("Done Analyzing File")));
}

TEST(StandardStage, FindingsCarryTheirLineAndTheFix) {
    const StageRun run = Analyze(true);
    EXPECT_EQ(StandardFindings(run.findings),
              (std::vector<std::string>{"date-range:37:ERROR", "value-date:62:ERROR", "value-enum:75:ERROR",
                                        "value-amount:88:ERROR"}));
    // This loop would pass with no value-date at all; the list above is what demands one.
    for (const LocatedFinding& finding : run.findings.findings) {
        if (finding.check == "value-date") {
            EXPECT_NE(finding.message.find("20261144"), std::string::npos) << finding.message;
            EXPECT_EQ(finding.element, "<DTTRADE>");
            EXPECT_EQ(finding.value, "20261144");
            EXPECT_FALSE(finding.hint.empty());
            EXPECT_EQ(finding.place.column, 1u);
        }
    }
}

TEST(StandardStage, FilterChoosesChecksByIdAndFamily) {
    struct Case {
        std::vector<std::string> select;
        std::vector<std::string> ignore;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{"value-date"}, {}, {"value-date:62:ERROR"}},
        {{}, {"value"}, {"date-range:37:ERROR"}},
        {{"value"}, {"value-enum"}, {"value-date:62:ERROR", "value-amount:88:ERROR"}},
        {{"total"}, {}, {}},
    };
    for (const Case& test : cases) {
        CheckFilter filter{test.select, test.ignore};
        const StageRun run = Analyze(true, &filter);
        EXPECT_EQ(StandardFindings(run.findings), test.expected);
        // Goes over all the findings, including those of checks that StandardFindings leaves out.
        for (const LocatedFinding& finding : run.findings.findings) {
            EXPECT_TRUE(filter.Allows(finding.check)) << finding.check;
        }
    }
}

// ParseCheckList gives back the unknown item, or an empty string when all are known, and lists the
// items in the order written.
TEST(StandardStage, UnknownIdsAreNamed) {
    std::vector<std::string> items;
    EXPECT_EQ(ParseCheckList("value,element-unknown,sign", items), "");
    EXPECT_EQ(items, (std::vector<std::string>{"value", "element-unknown", "sign"}));
    // One letter too many and one too few: an item must match a whole id or family, not just share
    // a beginning.
    EXPECT_EQ(ParseCheckList("value-dates", items), "value-dates");
    EXPECT_EQ(ParseCheckList("valu", items), "valu");
}

// Every id the standard's checks give over the real files and the fixtures
// can be chosen by --select and --ignore.
TEST(StandardStage, EveryIdGivenIsKnown) {
    std::vector<fs::path> files;
    for (const fs::path& root : {kCorpusDir, kTestDir}) {
        // Iterating over a missing folder would throw, so a root that is not there is passed over.
        if (fs::is_directory(root)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
                if (entry.is_regular_file() && entry.path().extension() == ".ofx") {
                    files.push_back(entry.path());
                }
            }
        }
    }
    // With no files the loop below would check nothing and still pass.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        for (const StandardFinding& finding : ValidateStandard(ReadBytes(file))) {
            std::vector<std::string> items;
            EXPECT_EQ(ParseCheckList(finding.check, items), "") << file;
        }
    }
}

TEST(StandardStage, DirectoryReportsCarryTheStage) {
    TempDir temp;
    fs::copy_file(kFixtures / "departures.ofx", temp.Path() / "departures.ofx");
    RecordingView view;
    std::string fileName = temp.Path().string();
    std::string pane;
    DirectoryOptions options;
    options.validate = true;
    AnalyzeDirectory(fileName, pane, view, ParserStageInto({}), options);
    const std::string report = ReadBytes(temp.Path() / "departures.OUT");
    const std::string validated = Analyze(true).report;
    const std::size_t stage = validated.find("Verifying OFX Standard\r\n");
    // Must stop the test here, since substr from npos would throw.
    ASSERT_NE(stage, std::string::npos);
    // Cuts out the stage's text, from its heading to just before the closing line, and looks for
    // it anywhere in the directory's report, so the text around it may differ between the two
    // kinds of run.
    EXPECT_NE(report.find(validated.substr(stage, validated.find("Done Analyzing File") - stage)), std::string::npos)
        << report;
}

}  // namespace
