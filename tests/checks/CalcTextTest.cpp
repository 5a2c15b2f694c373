/*
 * Compares the text FormatCalc gives for a double with the exact string expected, one table row
 * per test. Rows from 0.1 up to below 1e10 expect fixed notation with at most ten significant
 * digits, and smaller or larger ones an exponent of at least three digits. A whole number shorter
 * than ten digits keeps a bare point, so 970 is "970." while 1000000000 has none.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "checks/CalcText.h"

namespace {

struct Case {
    double calc;
    std::string written;
};

class CalcTextCases : public testing::TestWithParam<Case> {};

TEST_P(CalcTextCases, WritesTenSignificantDigits) {
    // The texts are compared, not the doubles, so the NaN row can pass although NaN never equals
    // itself, and -0.0 and 0.0, which are equal as doubles, can expect different strings.
    EXPECT_EQ(FormatCalc(GetParam().calc), GetParam().written) << GetParam().calc;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Table, CalcTextCases,
                         testing::Values(
                             // The report's own examples.
                             Case{-1032.95, "-1032.95"}, Case{-9850.0, "-9850."}, Case{970.0, "970."},
                             Case{-123.456, "-123.456"}, Case{0.05, "5.e-002"}, Case{15000000000.0, "1.5e+010"},
                             Case{-1234567890.123, "-1234567890"}, Case{-0.0, "-0."},
                             // Zero and the edges of fixed notation.
                             Case{0.0, "0."}, Case{0.5, "0.5"}, Case{0.1, "0.1"}, Case{2.0 / 3.0, "0.6666666667"},
                             Case{0.099999, "9.9999e-002"}, Case{-0.004, "-4.e-003"}, Case{1000000000.0, "1000000000"},
                             Case{1234567890.0, "1234567890"}, Case{12345678901.0, "1.23456789e+010"},
                             Case{123.4567890123, "123.456789"}, Case{-123.45599999999999, "-123.456"},
                             // The exponent comes from 17 digits, before the rounding to ten.
                             Case{0.09999999999999999, "1.e-001"}, Case{9999999999.7, "10000000000"},
                             // Three-digit exponents at both ends of the range.
                             Case{1e100, "1.e+100"}, Case{-1e-300, "-1.e-300"}, Case{5e-324, "4.940656458e-324"},
                             Case{1.7976931348623157e308, "1.797693135e+308"},
                             // Values no number can be written for.
                             Case{kInfinity, "inf"}, Case{-kInfinity, "-inf"},
                             Case{std::numeric_limits<double>::quiet_NaN(), "nan"}));

}  // namespace
