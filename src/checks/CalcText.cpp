#include "checks/CalcText.h"

#include <cmath>
#include <charconv>
#include <cstdlib>

namespace {

constexpr int kSignificantDigits = 10;

// The value with the given digits after the point, by to_chars so that the
// point is "." whatever the locale (the dialog runs in the user's locale).
std::string Printed(std::chars_format format, int precision, double value) {
    char buffer[64];  // fixed forms here have at most 22 characters, exponential ones 25
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return std::string(buffer, end.ptr);
}

// Digits before the point for a magnitude of 1 or more, else one minus the
// number of zeros right after the point; 0 for zero. Taken from the value
// rounded to 17 significant digits.
int DecimalExponent(double calc) {
    if (calc == 0.0) {
        return 0;
    }
    const std::string rounded = Printed(std::chars_format::scientific, 16, calc);
    return std::atoi(rounded.c_str() + rounded.find('e') + 1) + 1;
}

// Drops the zeros at the end of the digits after the point, keeping the point.
void TrimFraction(std::string& digits) {
    if (digits.find('.') == std::string::npos) {
        return;
    }
    digits.erase(digits.find_last_not_of('0') + 1);
}

std::string Exponential(double calc) {
    const std::string printed = Printed(std::chars_format::scientific, kSignificantDigits - 1, calc);
    const std::size_t e = printed.find('e');
    std::string mantissa = printed.substr(0, e);
    TrimFraction(mantissa);
    // A double's decimal exponent has at most three digits.
    const int exponent = std::atoi(printed.c_str() + e + 1);
    const int magnitude = std::abs(exponent);
    mantissa += 'e';
    mantissa += exponent < 0 ? '-' : '+';
    mantissa += static_cast<char>('0' + magnitude / 100);
    mantissa += static_cast<char>('0' + magnitude / 10 % 10);
    mantissa += static_cast<char>('0' + magnitude % 10);
    return mantissa;
}

}  // namespace

std::string FormatCalc(double calc) {
    if (std::isnan(calc)) {
        return "nan";
    }
    if (std::isinf(calc)) {
        return calc < 0.0 ? "-inf" : "inf";
    }
    const int exponent = DecimalExponent(calc);
    if (exponent < 0 || exponent > kSignificantDigits) {
        return Exponential(calc);
    }
    std::string fixed = Printed(std::chars_format::fixed, kSignificantDigits - exponent, calc);
    TrimFraction(fixed);
    return fixed;
}
