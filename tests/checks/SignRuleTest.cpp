/*
 * Checks one amount against one SignRule and compares both the returned result and the report
 * text. BlockOf builds a payment record with a single element, runs the rule and renders what was
 * found, while ForTrnamt turns a row's placeholder lines into the ones expected.
 */
#include <gtest/gtest.h>

#include <string>

#include "checks/SignedElement.h"
#include "model/RecordArena.h"
#include "report/ReportText.h"

namespace {

struct SignCase {
    double value;
    SignRule rule;
    // The rule judges the number read from this text. An empty text counts as zero: it breaks
    // GreaterThanZero but satisfies GreaterOrEqualZero.
    const char* text;
    const char* findings;  // the rule's lines in its block; empty when the rule holds
};

// Every rule at its boundary: zero, negative zero and the smallest amounts
// either side, compared without tolerance.
const SignCase kCases[] = {
    {0.0, SignRule::GreaterThanZero, "0", "\t<X>0\r\n\t<X> should be greater than zero\r\n\r\n"},
    {0.001, SignRule::GreaterThanZero, "0.001", ""},
    {-0.0, SignRule::GreaterThanZero, "-0.00", "\t<X>-0.00\r\n\t<X> should be greater than zero\r\n\r\n"},
    {0.0, SignRule::GreaterThanZero, "", "\t<X>\r\n\t<X> should be greater than zero\r\n\r\n"},
    {0.0, SignRule::GreaterOrEqualZero, "", ""},
    {-0.0, SignRule::GreaterOrEqualZero, "-0.00", ""},
    {-0.001, SignRule::GreaterOrEqualZero, "-0.001",
     "\t<X>-0.001\r\n\t<X> should be greater than or equal to zero\r\n\r\n"},
    {0.0, SignRule::LessThanZero, "0", "\t<X>0\r\n\t<X> should be less than zero\r\n\r\n"},
    {-0.0, SignRule::LessThanZero, "-0.00", "\t<X>-0.00\r\n\t<X> should be less than zero\r\n\r\n"},
    {-0.001, SignRule::LessThanZero, "-0.001", ""},
    {0.0, SignRule::LessOrEqualZero, "", ""},
    {-0.0, SignRule::LessOrEqualZero, "-0.00", ""},
    {0.001, SignRule::LessOrEqualZero, "0.001", "\t<X>0.001\r\n\t<X> should be less than or equal to zero\r\n\r\n"},
    {0.0, SignRule::NotEqualZero, "0", "\t<X>0\r\n\t<X> should be not equal to zero\r\n\r\n"},
    {-0.0, SignRule::NotEqualZero, "-0.00", "\t<X>-0.00\r\n\t<X> should be not equal to zero\r\n\r\n"},
    {-0.001, SignRule::NotEqualZero, "-0.001", ""},
    {0.001, SignRule::NotEqualZero, "0.001", ""},
};

// A payment whose TRNAMT has the text, checked against one rule and
// written as the report writes it.
std::string BlockOf(const char* text, SignRule rule, bool& holds) {
    // The draft points into this string, so it is declared before the arena and outlives the
    // record.
    const std::string source = text;
    RecordArena arena;
    RecordDraft draft;
    draft.text = source.data();
    draft.aggregateName = "<X>";
    // No other field is set, which is why the expected block has <SRVRTID> with nothing after it.
    draft.SetText(Field::TRNAMT, source);
    const OfxRecord* record = arena.New(draft);
    SignFindings signs(*record, SignContext::Payment, kError);
    holds = signs.Check(NumericElements::TRNAMT, rule);
    std::vector<Finding> found;
    signs.ReportTo(FindingSink(found));
    std::string report;
    AppendFindingsText(report, found);
    return report;
}

// "<X>" in a row's lines stands for the element.
std::string ForTrnamt(std::string lines) {
    // The search resumes where the replacement was made; "<TRNAMT>" does not contain "<X>", so the
    // loop moves on and ends.
    for (std::size_t at = lines.find("<X>"); at != std::string::npos; at = lines.find("<X>", at)) {
        lines.replace(at, 3, "<TRNAMT>");
    }
    return lines;
}

TEST(SignFindings, JudgeEveryRuleAtZeroAndWriteTheTwoLineFinding) {
    for (const SignCase& row : kCases) {
        bool holds = false;
        const std::string block = BlockOf(row.text, row.rule, holds);
        // The <X> of the heading is the record's aggregateName and stays as it is. The prefix ends
        // in a tab and a row's lines start with one, so the value line has two tabs and the
        // message line one.
        const std::string expected =
            *row.findings == '\0' ? std::string() : "ERROR in <X>:\r\n\t<SRVRTID>\r\n\t" + ForTrnamt(row.findings);
        EXPECT_EQ(block, expected) << "value text " << row.text << ", rule " << static_cast<int>(row.rule);
        // Ties the two results together: a broken rule must leave text, and a rule that holds must
        // leave none.
        EXPECT_EQ(holds, block.empty()) << "value text " << row.text;
    }
}

}  // namespace
