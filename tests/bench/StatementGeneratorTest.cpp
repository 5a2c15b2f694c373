#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "StatementGenerator.h"
#include "checks/CheckSequence.h"
#include "report/ReportText.h"
#include "analysis/LoadStatement.h"
#include "parser/ParseAndReport.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

StatementOptions Options(bool xml, double faultShare, std::uint64_t seed = 1,
                         StatementLayout layout = StatementLayout::Lines) {
    StatementOptions options;
    options.layout = layout;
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
    std::FILE* out = std::fopen(file.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out == nullptr) {
        return "no file";
    }
    WriteStatement(options, out);
    EXPECT_EQ(std::fclose(out), 0);
    std::string parserReport;
    EXPECT_TRUE(ParseAndReport(file.string(), parserReport)) << parserReport;
    SourceFile source;
    StatementRecords records;
    EXPECT_TRUE(LoadStatement(file.string(), source, records, [](std::string_view) {}).Done());
    std::vector<Finding> found;
    for (const CheckStep& step : kCheckSequence) {
        step.Run(records, FindingSink(found));
    }
    std::string findings;
    AppendFindingsText(findings, found);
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

// Large enough to hold many thousand sales of a few cents' worth, whose
// commission once exceeded the proceeds.
TEST(StatementGenerator, LargeStatementWithoutFaultsHasNoFindings) {
    StatementOptions options = Options(false, 0.0, 3);
    options.targetBytes = 150'000'000;
    EXPECT_EQ(Findings(options), "");
}

// Accrued interest stands beside INVBUY or INVSELL in BUYDEBT and SELLDEBT,
// never inside them: in the XML form each INVBUY or INVSELL before an
// ACCRDINT has ended before it.
TEST(StatementGenerator, AccruedInterestIsWhereDebtTradesHoldIt) {
    const std::string text = StatementText(Options(true, 0.0));
    std::size_t debtTrades = 0;
    for (std::size_t at = text.find("<ACCRDINT>"); at != std::string::npos; at = text.find("<ACCRDINT>", at + 1)) {
        ++debtTrades;
        const std::size_t trade = std::max(text.rfind("<BUYDEBT>", at) + 1, text.rfind("<SELLDEBT>", at) + 1);
        ASSERT_NE(trade, 0U);
        const std::string_view inside(text.data() + trade, at - trade);
        const bool buy = inside.find("<INVBUY>") != std::string_view::npos;
        EXPECT_NE(inside.find(buy ? "</INVBUY>" : "</INVSELL>"), std::string_view::npos) << text.substr(trade, 400);
        EXPECT_EQ(inside.find("</BUYDEBT>"), std::string_view::npos);
        EXPECT_EQ(inside.find("</SELLDEBT>"), std::string_view::npos);
    }
    EXPECT_GT(debtTrades, 10U);
}

TEST(StatementGenerator, DenseLayoutsPassTheParserAndEveryCheck) {
    for (const StatementLayout layout : {StatementLayout::Dense, StatementLayout::OneLine}) {
        for (const bool xml : {false, true}) {
            EXPECT_EQ(Findings(Options(xml, 0.0, 1, layout)), "") << (xml ? "XML" : "SGML");
        }
        const std::string findings = Findings(Options(false, 0.2, 1, layout));
        EXPECT_NE(findings.find("ERROR: TOTAL calculation incorrect"), std::string::npos);
        EXPECT_NE(findings.find("ERROR: Duplicate FITID"), std::string::npos);
    }
}

// The dense layout: no indentation, a line for each transaction, position,
// security and payment (and the header's lines); the one-line layout: the
// whole body on the line after the header.
TEST(StatementGenerator, LayoutsPutTheElementsOnTheirLines) {
    const auto lines = [](const std::string& text) {
        std::vector<std::string> result;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            result.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return result;
    };
    const std::vector<std::string> dense = lines(StatementText(Options(false, 0.0, 1, StatementLayout::Dense)));
    std::size_t items = 0;
    for (const std::string& line : dense) {
        EXPECT_FALSE(line.starts_with(" ")) << line;
        for (const char* item : {"<STMTTRN>", "<PMTTRNRS>", "<POSSTOCK>", "<STOCKINFO>", "<BUYSTOCK>", "<SPLIT>"}) {
            if (line.starts_with(item)) {
                ++items;
                EXPECT_EQ(line.find(item, 1), std::string::npos) << line;
            }
        }
    }
    EXPECT_GT(items, 500U);
    const StatementOptions oneLine = Options(true, 0.0, 1, StatementLayout::OneLine);
    const std::vector<std::string> single = lines(StatementText(oneLine));
    ASSERT_EQ(single.size(), 3U);  // the two header lines and the body
    EXPECT_TRUE(single[2].starts_with("<OFX><SIGNONMSGSRSV1>"));
    EXPECT_TRUE(single[2].ends_with("</OFX>"));
}

TEST(StatementGenerator, FaultsBecomeFindings) {
    const std::string findings = Findings(Options(false, 0.2));
    for (const char* kind : {"ERROR in <", "ERROR: TOTAL calculation incorrect", "ERROR: Duplicate FITID"}) {
        EXPECT_NE(findings.find(kind), std::string::npos) << kind;
    }
}

// FNV-1a: the same on every platform, unlike std::hash.
std::uint64_t Fingerprint(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

// The default layout is what the benchmarks' figures and the comparisons of
// builds were taken on: its bytes stay as they were when other layouts came.
TEST(StatementGenerator, DefaultLayoutKeepsItsBytes) {
    const std::string sgml = StatementText(Options(false, 0.1, 42));
    EXPECT_EQ(sgml.size(), 302'049U);
    EXPECT_EQ(Fingerprint(sgml), 0x76b2d5e73ec044d9ULL);
    const std::string xml = StatementText(Options(true, 0.1, 42));
    EXPECT_EQ(xml.size(), 318'644U);
    EXPECT_EQ(Fingerprint(xml), 0xaf03ce5ce0c5a4b3ULL);
}

TEST(StatementGenerator, SameOptionsGiveTheSameBytesOfAboutTheSize) {
    const std::string text = StatementText(Options(false, 0.1, 42));
    EXPECT_EQ(StatementText(Options(false, 0.1, 42)), text);
    EXPECT_NE(StatementText(Options(false, 0.1, 43)), text);
    EXPECT_GT(text.size(), 290'000U);
    EXPECT_LT(text.size(), 330'000U);
}

}  // namespace
