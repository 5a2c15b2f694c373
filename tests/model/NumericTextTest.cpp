#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/NumericText.h"

namespace {

struct Case {
    std::string text;
    double expected;
};

class NumericTextCases : public testing::TestWithParam<Case> {};

TEST_P(NumericTextCases, ConvertsTheLongestDecimalPrefix) {
    const double value = TextToNumber(GetParam().text);
    EXPECT_EQ(value, GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumericTextCases,
    testing::Values(Case{"0x10", 0.0}, Case{"inf", 0.0}, Case{"nan", 0.0}, Case{"1,000.00", 1.0},
                    Case{"12abc", 12.0}, Case{" 5", 5.0}, Case{"\t\r\n-7.5", -7.5}, Case{".5", 0.5},
                    Case{"1e", 1.0}, Case{"1e+", 1.0}, Case{"2.5e2", 250.0}, Case{"2.5E-2x", 0.025},
                    Case{"+3", 3.0}, Case{"", 0.0}, Case{"abc", 0.0}, Case{"-", 0.0}, Case{".", 0.0},
                    Case{"5.", 5.0}, Case{"1..2", 1.0}, Case{"-1032.95", -1032.95},
                    Case{"0.1", 0.1}, Case{"1e-400", 0.0}, Case{"0.000001e-320", 0.0},
                    Case{"1e400", std::numeric_limits<double>::infinity()},
                    Case{"-1e99999999999999999999", -std::numeric_limits<double>::infinity()},
                    Case{"0e99999", 0.0}));

TEST(NumericText, NegativeZeroKeepsItsSign) {
    EXPECT_TRUE(std::signbit(TextToNumber("-0.00")));
    EXPECT_FALSE(std::signbit(TextToNumber("0.00")));
}

}  // namespace
