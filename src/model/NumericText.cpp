#include "model/NumericText.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

#include "io/ByteScan.h"

namespace {

// Integers of this many digits, and the powers of ten up to 1e22, are exact
// in a double.
constexpr std::int64_t kExactDigits = 15;
constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double TextToNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && ByteScan::IsWhiteSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t mantissaBegin = i;
    std::int64_t digits = 0;
    std::int64_t integerDigits = 0;
    std::int64_t firstNonZero = -1;  // index among the digits
    std::uint64_t mantissa = 0;      // of the first kExactDigits digits
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            if (firstNonZero < 0 && c != '0') {
                firstNonZero = digits;
            }
            if (digits < kExactDigits) {
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            }
            ++digits;
            if (!seenPoint) {
                ++integerDigits;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    // Power of ten of the first non-zero digit: tells overflow from underflow.
    const std::int64_t leadingPower = integerDigits - 1 - firstNonZero;
    std::size_t end = i;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            for (; j < text.size() && IsDigit(text[j]); ++j) {
                if (exponent < 1'000'000'000) {
                    exponent = exponent * 10 + (text[j] - '0');
                }
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
            end = j;
        }
    }
    // Most amounts have few digits: the digits as an integer and a power of
    // ten are then both exact, and one division rounds as the conversion
    // below does.
    const std::int64_t fractionDigits = digits - integerDigits;
    if (end == i && digits <= kExactDigits && fractionDigits < static_cast<std::int64_t>(kPowersOfTen.size())) {
        const double value = static_cast<double>(mantissa) / kPowersOfTen[static_cast<std::size_t>(fractionDigits)];
        return negative ? -value : value;
    }
    double value = 0.0;
    const char* first = text.data() + mantissaBegin;
    const char* last = text.data() + end;
    const std::from_chars_result result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        value = leadingPower + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}
