#include <gtest/gtest.h>

#include <string>

#include "checks/SignRule.h"

namespace {

struct SignCase {
    double value;
    SignRule rule;
    const char* text;
    const char* findings;  // appended by CheckSign; empty when the rule holds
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
    {0.001, SignRule::LessOrEqualZero, "0.001",
     "\t<X>0.001\r\n\t<X> should be less than or equal to zero\r\n\r\n"},
    {0.0, SignRule::NotEqualZero, "0", "\t<X>0\r\n\t<X> should be not equal to zero\r\n\r\n"},
    {-0.0, SignRule::NotEqualZero, "-0.00", "\t<X>-0.00\r\n\t<X> should be not equal to zero\r\n\r\n"},
    {-0.001, SignRule::NotEqualZero, "-0.001", ""},
    {0.001, SignRule::NotEqualZero, "0.001", ""},
};

TEST(CheckSign, JudgesEveryRuleAtZeroAndWritesTheTwoLineFinding) {
    for (const SignCase& row : kCases) {
        std::string findings;
        const bool holds = CheckSign(row.value, row.rule, "<X>", row.text, findings);
        EXPECT_EQ(findings, row.findings) << "value text " << row.text << ", rule "
                                          << static_cast<int>(row.rule);
        EXPECT_EQ(holds, findings.empty()) << "value text " << row.text;
    }
}

TEST(CheckSign, AppendsToEarlierFindings) {
    std::string findings = "earlier\r\n";
    EXPECT_TRUE(CheckSign(1.0, SignRule::GreaterThanZero, "<UNITS>", "1", findings));
    EXPECT_FALSE(CheckSign(-100.0, SignRule::GreaterOrEqualZero, "<UNITS>", "-100", findings));
    EXPECT_EQ(findings,
              "earlier\r\n\t<UNITS>-100\r\n\t<UNITS> should be greater than or equal to zero\r\n\r\n");
}

}  // namespace
