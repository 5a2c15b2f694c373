/*
 * Finds the longest decimal prefix by hand, then lets std::from_chars convert exactly that range.
 * The scan also counts digits, because from_chars reports overflow and underflow with the same
 * error and leaves the value untouched; the counts decide between infinity and zero.
 */
#include "model/NumericText.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "io/ByteScan.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double TextToNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && ByteScan::IsWhiteSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    // from_chars rejects a leading plus, so the sign is taken off here and put back at the end.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t mantissaBegin = i;
    std::int64_t digits = 0;
    std::int64_t integerDigits = 0;
    std::int64_t firstNonZero = -1;  // index among the digits
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            if (firstNonZero < 0 && c != '0') {
                firstNonZero = digits;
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
        // Without a digit the e is not part of the number: "5e+" converts as 5.
        if (j < text.size() && IsDigit(text[j])) {
            for (; j < text.size() && IsDigit(text[j]); ++j) {
                // Stopping at a billion keeps the exponent below ten billion, so a long run of
                // digits cannot overflow it; the remaining digits are still skipped.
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
    double value = 0.0;
    const char* first = text.data() + mantissaBegin;
    const char* last = text.data() + end;
    const std::from_chars_result result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // "1e400" has leading power 0 and exponent 400, giving infinity; "0.001e-400" has -3 and
        // -400, giving 0.0.
        value = leadingPower + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}
