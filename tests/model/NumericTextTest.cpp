/*
 * Checks TextToNumber in three ways: a table of texts with expected values, the sign of zero, and
 * random decimals compared with std::from_chars. The table covers leading blanks, trailing text
 * that is ignored and exponents out of range.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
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
    // The comparison is exact, with no tolerance, but 0.0 equals -0.0 here, so the sign of zero
    // needs its own test.
    EXPECT_EQ(value, GetParam().expected) << '"' << GetParam().text << '"';
}

// 0.000001e-320 is 1e-326, below the smallest double, so it becomes 0; 0e99999 stays 0 because its
// digits are zero, however large the exponent.
INSTANTIATE_TEST_SUITE_P(
    Table, NumericTextCases,
    testing::Values(Case{"0x10", 0.0}, Case{"inf", 0.0}, Case{"nan", 0.0}, Case{"1,000.00", 1.0}, Case{"12abc", 12.0},
                    Case{" 5", 5.0}, Case{"\t\r\n-7.5", -7.5}, Case{".5", 0.5}, Case{"1e", 1.0}, Case{"1e+", 1.0},
                    Case{"2.5e2", 250.0}, Case{"2.5E-2x", 0.025}, Case{"+3", 3.0}, Case{"", 0.0}, Case{"abc", 0.0},
                    Case{"-", 0.0}, Case{".", 0.0}, Case{"5.", 5.0}, Case{"1..2", 1.0}, Case{"-1032.95", -1032.95},
                    Case{"0.1", 0.1}, Case{"1e-400", 0.0}, Case{"0.000001e-320", 0.0},
                    Case{"1e400", std::numeric_limits<double>::infinity()},
                    Case{"-1e99999999999999999999", -std::numeric_limits<double>::infinity()}, Case{"0e99999", 0.0}));

TEST(NumericText, NegativeZeroKeepsItsSign) {
    EXPECT_TRUE(std::signbit(TextToNumber("-0.00")));
    EXPECT_FALSE(std::signbit(TextToNumber("0.00")));
}

// Short decimals take a shortcut; it must round exactly as the full
// conversion does, to the bit, on both sides of its limits.
TEST(NumericText, ShortDecimalsRoundAsTheFullConversion) {
    std::mt19937_64 random(5);
    for (int i = 0; i < 200000; ++i) {
        // One to twelve digits before the point and none to eleven after: up to 23, more than a
        // double can always hold exactly.
        const int integerDigits = 1 + static_cast<int>(random() % 12);
        const int fractionDigits = static_cast<int>(random() % 12);
        std::string text = random() % 2 == 0 ? "-" : "";
        for (int digit = 0; digit < integerDigits + fractionDigits; ++digit) {
            if (digit == integerDigits) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        double expected = 0.0;
        // The number is converted without its minus and negated afterwards, so zeros after a minus
        // expect -0.0, which the byte comparison tells from 0.0.
        const char* begin = text.data() + (text[0] == '-' ? 1 : 0);
        std::from_chars(begin, text.data() + text.size(), expected);
        if (text[0] == '-') {
            expected = -expected;
        }
        const double value = TextToNumber(text);
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
    }
}

}  // namespace
