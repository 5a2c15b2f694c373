/*
 * Parses amounts and dates out of an element's text, character by character. Both readers first
 * copy the text unchanged into the result, then work on a trimmed view of it, and set valid only
 * once the last character has been accepted, so a rejected value still carries what the file said.
 * Dates are cut into fixed-width fields by Digits, whose -1 fails the range checks that follow, so
 * missing or non-digit characters need no test of their own.
 */
#include "api/Values.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }


// The number of count digits at text[at], or -1 when they are not all digits.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    // A text that ends too soon also gives -1, so callers may ask for a field past the end without
    // checking the length.
    if (at + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!IsDigit(text[i])) {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; ReadDateTime tests it earlier in the same
// condition.
int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The zone of "[-5:EST]" (the brackets' content): an offset in hours with
// an optional ".MM" of minutes (one digit: tenths of an hour), then an
// optional ":NAME".
bool ReadZone(std::string_view zone, ofxanalyzer::DateTime& out) {
    const std::size_t colon = zone.find(':');
    std::string_view offset = zone.substr(0, colon);
    if (colon != std::string_view::npos) {
        out.zoneName.assign(zone.substr(colon + 1));
    }
    int sign = 1;
    if (!offset.empty() && (offset.front() == '-' || offset.front() == '+')) {
        sign = offset.front() == '-' ? -1 : 1;
        offset.remove_prefix(1);
    }
    const std::size_t point = offset.find('.');
    const std::string_view hoursText = offset.substr(0, point);
    if (hoursText.empty() || hoursText.size() > 2) {
        return false;
    }
    const int hours = Digits(hoursText, 0, hoursText.size());
    int minutes = 0;
    if (point != std::string_view::npos) {
        const std::string_view fraction = offset.substr(point + 1);
        if (fraction.size() == 1) {
            minutes = Digits(fraction, 0, 1) * 6;
        } else if (fraction.size() == 2) {
            minutes = Digits(fraction, 0, 2);
        } else {
            return false;
        }
    }
    // A non-digit arrives here as a negative number: -1 from Digits, or -6 once tenths are scaled.
    if (hours < 0 || minutes < 0 || minutes >= 60 || hours * 60 + minutes >= 24 * 60) {
        return false;
    }
    out.hasZone = true;
    // The sign covers the minutes too: "-3.30" and "-3.5" both give -(3 * 60 + 30) = -210.
    out.zoneOffsetMinutes = sign * (hours * 60 + minutes);
    return true;
}

// A date that is not one: its text only.
ofxanalyzer::DateTime Invalid(std::string text) {
    // Built afresh, so that fields already read from a rejected date do not reach the caller.
    ofxanalyzer::DateTime date;
    date.text = std::move(text);
    return date;
}

}  // namespace

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}


ofxanalyzer::Amount ReadAmount(std::string_view text) {
    ofxanalyzer::Amount amount;
    amount.text.assign(text);
    std::string_view number = Trimmed(text);
    bool negative = false;
    if (!number.empty() && (number.front() == '-' || number.front() == '+')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    std::uint64_t coefficient = 0;
    int scale = 0;
    bool fraction = false;
    bool anyDigit = false;
    for (const char c : number) {
        if (c == '.' || c == ',') {
            // A comma is a decimal mark here, not a thousands separator, so a second mark, as in
            // "1,234.56", rejects the number.
            if (fraction) {
                return amount;
            }
            fraction = true;
            continue;
        }
        if (!IsDigit(c)) {
            return amount;
        }
        anyDigit = true;
        // Tested before multiplying and for the largest digit: 922337203685477579 may still grow,
        // to at most 9223372036854775799, which fits an int64 with either sign. Beyond that the
        // amount stays invalid instead of wrapping.
        if (coefficient > (static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - 9) / 10) {
            return amount;
        }
        coefficient = coefficient * 10 + static_cast<std::uint64_t>(c - '0');
        scale += fraction ? 1 : 0;
    }
    // Blank text, a lone sign or a lone "." ends here.
    if (!anyDigit) {
        return amount;
    }
    amount.valid = true;
    // The value is coefficient / 10^scale: "-1032.95" gives -103295 with scale 2, and "25,00"
    // keeps its zeros as 2500 with scale 2.
    amount.coefficient = negative ? -static_cast<std::int64_t>(coefficient) : static_cast<std::int64_t>(coefficient);
    amount.scale = scale;
    return amount;
}

ofxanalyzer::DateTime ReadDateTime(std::string_view text) {
    ofxanalyzer::DateTime date;
    date.text.assign(text);
    const std::string_view value = Trimmed(text);
    date.year = Digits(value, 0, 4);
    date.month = Digits(value, 4, 2);
    date.day = Digits(value, 6, 2);
    if (date.year < 0 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysIn(date.year, date.month)) {
        return Invalid(std::move(date.text));
    }
    std::size_t at = 8;
    // A digit after the day commits the text to at least HHMM; a single one is rejected.
    if (at < value.size() && IsDigit(value[at])) {
        date.hour = Digits(value, at, 2);
        date.minute = Digits(value, at + 2, 2);
        if (date.hour < 0 || date.hour > 23 || date.minute < 0 || date.minute > 59) {
            return Invalid(std::move(date.text));
        }
        at += 4;
        if (at < value.size() && IsDigit(value[at])) {
            date.second = Digits(value, at, 2);
            // 60: a leap second, which datetime types cannot hold.
            if (date.second < 0 || date.second > 59) {
                return Invalid(std::move(date.text));
            }
            at += 2;
        }
        date.hasTime = true;
        if (at < value.size() && value[at] == '.') {
            std::size_t digits = 0;
            while (at + 1 + digits < value.size() && IsDigit(value[at + 1 + digits])) {
                ++digits;
            }
            if (digits == 0 || digits > 3) {
                return Invalid(std::move(date.text));
            }
            // Scaled to thousandths by the digit count: ".5" is 500 and ".25" is 250.
            date.millisecond = Digits(value, at + 1, digits) * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
            at += 1 + digits;
        }
    }
    if (at < value.size()) {
        // What is left must be one bracketed zone reaching the end. Testing the last character
        // first also keeps the length from wrapping below zero when only "[" remains.
        if (value[at] != '[' || value.back() != ']' || !ReadZone(value.substr(at + 1, value.size() - at - 2), date)) {
            return Invalid(std::move(date.text));
        }
    }
    date.valid = true;
    return date;
}
