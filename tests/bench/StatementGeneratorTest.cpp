#include <gtest/gtest.h>

#include <string>

#include "StatementGenerator.h"
#include "analysis/CheckSequence.h"
#include "analysis/LoadStatement.h"
#include "parser/ParseAndReport.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

StatementOptions Options(bool xml, double faultShare, std::uint64_t seed = 1) {
    StatementOptions options;
    options.targetBytes = 300'000;
    options.xml = xml;
    options.faultShare = faultShare;
    options.seed = seed;
    return options;
}

// The findings of the content checks on the statement, after it has passed
// the parser stage.
std::string Findings(const StatementOptions& options) {
    TempDir temp;
    const fs::path file = temp.Path() / "generated.ofx";
    WriteBytes(file, StatementText(options));
    std::string parserReport;
    EXPECT_TRUE(ParseAndReport(file.string(), parserReport)) << parserReport;
    StatementRecords records;
    EXPECT_EQ(LoadStatement(file.string(), records, [](std::string_view) {}), LoadResult::Loaded);
    std::string findings;
    for (const CheckStep& step : kCheckSequence) {
        step.run(records, findings);
    }
    EXPECT_FALSE(records.invTrans.empty());
    EXPECT_FALSE(records.stmtTrans.empty());
    EXPECT_FALSE(records.payments.empty());
    EXPECT_FALSE(records.positions.empty());
    EXPECT_FALSE(records.securities.empty());
    records.Free();
    return findings;
}

TEST(StatementGenerator, StatementsWithoutFaultsPassTheParserAndEveryCheck) {
    for (const bool xml : {false, true}) {
        EXPECT_EQ(Findings(Options(xml, 0.0)), "") << (xml ? "XML" : "SGML");
    }
}

TEST(StatementGenerator, FaultsBecomeFindings) {
    const std::string findings = Findings(Options(false, 0.2));
    for (const char* kind : {"ERROR in <", "ERROR: TOTAL calculation incorrect", "ERROR: Duplicate FITID"}) {
        EXPECT_NE(findings.find(kind), std::string::npos) << kind;
    }
}

TEST(StatementGenerator, SameOptionsGiveTheSameBytesOfAboutTheSize) {
    const std::string text = StatementText(Options(false, 0.1, 42));
    EXPECT_EQ(StatementText(Options(false, 0.1, 42)), text);
    EXPECT_NE(StatementText(Options(false, 0.1, 43)), text);
    EXPECT_GT(text.size(), 290'000U);
    EXPECT_LT(text.size(), 330'000U);
}

}  // namespace
