// Every input that ever crashed, hung or misbehaved: inputs/NAME.ofx goes
// through the whole single-file run, whose report must be NAME.expected, and,
// since a file failing the parser never reaches the analysis, through the
// analysis alone, whose report must be NAME.analysis. When it passes the
// parser, its regenerated text (the .OR1 file) must give the same report as
// the input itself. An input whose fault is not mended yet has NAME.skip
// beside it, a line saying what is missing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/AnalyzeFile.h"
#include "support/Golden.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kInputs = kTestDir / "regression" / "inputs";

// Stands in for the parser stage: every file passes, so that any bytes reach
// the analysis.
bool PassWithoutParsing(const std::string&, const SourceFile&, std::string& report, ParserErrors&) {
    report += "No Parse Errors\r\n\r\n";
    return true;
}

std::string ReportOf(const fs::path& file, ParserStage parse) {
    RecordingView view;
    view.fieldText = file.string();
    std::string fileName = view.fieldText;
    std::string reportText;
    AnalyzeFile(fileName, reportText, view, parse);
    EXPECT_TRUE(view.buttonsEnabled) << file;
    EXPECT_FALSE(view.messages.empty()) << file;
    return reportText;
}

std::vector<std::string> Inputs() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kInputs)) {
        if (entry.path().extension() == ".ofx") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Regression : public testing::TestWithParam<std::string> {};

TEST_P(Regression, RunsToTheirReports) {
    const fs::path skip = kInputs / (GetParam() + ".skip");
    if (fs::exists(skip)) {
        GTEST_SKIP() << ReadBytes(skip);
    }
    TempDir temp;
    const fs::path copy = temp.Path() / (GetParam() + ".ofx");
    fs::copy_file(kInputs / (GetParam() + ".ofx"), copy);
    const std::string report = ReportOf(copy, ParserStageInto({}));
    ExpectMatchesGolden(kInputs / (GetParam() + ".expected"), report);
    ExpectMatchesGolden(kInputs / (GetParam() + ".analysis"), ReportOf(copy, PassWithoutParsing));
    const fs::path regenerated = temp.Path() / "regenerated.ofx";
    if (fs::exists(fs::path(copy).replace_extension(".OR1"))) {
        fs::copy_file(fs::path(copy).replace_extension(".OR1"), regenerated);
        EXPECT_EQ(ReportOf(regenerated, ParserStageInto({})), report) << "the .OR1 text analyses otherwise";
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, Regression, testing::ValuesIn(Inputs()), GoldenCaseName);

}  // namespace
