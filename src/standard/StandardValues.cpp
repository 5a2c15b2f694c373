/*
 * Checks the text of one element against the rule for its kind and, when it does not fit, fills a
 * problem with a code, a severity, a message and a hint for repair. CheckValue is the entry: it
 * switches on the kind of the rule and hands dates to ReadDate and amounts to CheckAmount, while
 * the other kinds are settled in the switch itself. DateMoment uses the same ReadDate to turn a
 * date into seconds, so a date that passes the check is also one that can be compared. Nothing is
 * kept between calls; all results go out through the reference arguments.
 */
#include "standard/StandardValues.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Standard {
namespace {

constexpr std::string_view kDateHint = "write dates as YYYYMMDD or YYYYMMDDHHMMSS, e.g. 20261114";
constexpr std::string_view kAmountHint =
    "write amounts as digits with an optional sign and at most one decimal mark, e.g. -1234.56";
constexpr std::array<std::string_view, 12> kMonths = {"January",   "February", "March",    "April",
                                                      "May",       "June",     "July",     "August",
                                                      "September", "October",  "November", "December"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The caller must already know that all count characters from at are digits and lie within text,
// since neither is tested here. The calls read two or four digits, so the int cannot overflow.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value = value * 10 + (text[at + i] - '0');
    }
    return value;
}

// 2000 is a leap year by the last test, 1900 is not, as it divides by 100 but not by 400.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, because it indexes the table directly; ReadDate tests the month
    // before it asks for the days.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Counts the year from March, so that a leap day falls at the end of it and shifts no later
    // month. January and February therefore belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years, after which the calendar repeats. The shift by 399 makes the division
    // round down for a negative year, which arises here for January and February of year 0000.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0, 31, 61, 92 and so
    // on. For 14 November m is 8, so 1226 / 5 = 245, plus 13 makes day 258.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 is the number of days in an era, and 719468 moves the zero to 1970-01-01. For
    // 2026-11-14 this is 5 * 146097 + 9754 - 719468 = 20771.
    return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

// Reads a date of the standard; on a fault, says why (after "is not a date: ").
struct DateReading {
    // Seconds since 1970-01-01 in UTC, set only when the whole value has been read without a
    // fault.
    std::int64_t seconds = 0;
    std::string fault;
};

// Counts the leading digits first, since their number alone decides whether there is a time, then
// reads the calendar date, the time, the milliseconds and the zone in that order. Each step relies
// on the one before: the fixed positions given to Digits hold only once 8 or 14 digits are
// certain. Returns at the first fault, leaving reading.seconds untouched.
bool ReadDate(std::string_view value, DateReading& reading) {
    std::size_t digits = 0;
    while (digits < value.size() && IsDigit(value[digits])) {
        ++digits;
    }
    // Catches forms such as 2026-11-14, where the count stops at 4, before the general test for
    // too few digits, so that the message names the separator.
    if (digits >= 4 && digits < 8 && digits < value.size() &&
        (value[digits] == '-' || value[digits] == '/' || value[digits] == '.')) {
        reading.fault = "the digits of a date stand together, without dashes, slashes or dots";
        return false;
    }
    if (digits < 8) {
        reading.fault = digits == value.size() ? "a date has eight digits (YYYYMMDD) or more"
                                               : "a date begins with eight digits, YYYYMMDD";
        return false;
    }
    if (digits != 8 && digits != 14) {
        // Twelve digits, as in 202611141230, get a message of their own because the likely cause
        // is plain: the seconds are left out.
        reading.fault = digits == 12 ? "the time has hours and minutes but no seconds (HHMMSS)"
                                     : std::string("a date has 8 digits (YYYYMMDD) or 14 (YYYYMMDDHHMMSS), not ") +
                                           std::to_string(digits);
        return false;
    }
    const int year = Digits(value, 0, 4);
    const int month = Digits(value, 4, 2);
    const int day = Digits(value, 6, 2);
    if (month < 1 || month > 12) {
        reading.fault = std::string("there is no month ") + std::to_string(month);
        return false;
    }
    if (day < 1 || day > DaysInMonth(year, month)) {
        // The year is named only for 29 February, the one case where it decides: "February 2026
        // has no day 29", but "April has no day 31".
        reading.fault = std::string(kMonths[static_cast<std::size_t>(month - 1)]) +
                        (month == 2 && day == 29 ? std::string(" ") + std::to_string(year) : std::string()) +
                        " has no day " + std::to_string(day);
        return false;
    }
    // The product needs 64 bits: a date late in the range of four-digit years gives far more
    // seconds than an int holds.
    std::int64_t seconds = DaysFromCivil(year, month, day) * 86400;
    std::size_t at = 8;
    if (digits == 14) {
        const int hour = Digits(value, 8, 2);
        const int minute = Digits(value, 10, 2);
        const int second = Digits(value, 12, 2);
        // A second of 60 is refused, so a leap second does not pass.
        if (hour > 23 || minute > 59 || second > 59) {
            reading.fault = std::string("the time ") + std::string(value.substr(8, 6)) +
                            " is no time of day (HHMMSS, up to 235959)";
            return false;
        }
        seconds += hour * 3600 + minute * 60 + second;
        at = 14;
        if (at < value.size() && value[at] == '.') {
            std::size_t end = at + 1;
            while (end < value.size() && IsDigit(value[end])) {
                ++end;
            }
            // For 20261114120000.123 the mark is at 14 and end is 18, which leaves 3 digits. The
            // milliseconds are checked but not added, so the moment is in whole seconds.
            if (end - at - 1 != 3) {
                reading.fault = "the part after the seconds has three digits, the milliseconds (.XXX)";
                return false;
            }
            at = end;
        }
    }
    if (at < value.size()) {
        // [+-h[.mm][:TZ]]: an offset from UTC in hours, maybe minutes, maybe a zone's name.
        const std::string_view zone = value.substr(at);
        // Once sound is false, the later steps are skipped and the fault is reported at the end.
        // The closing bracket tested here also keeps zone[i] in range below, as the digit loop
        // stops at it at the latest.
        bool sound = zone.size() >= 3 && zone.front() == '[' && zone.back() == ']';
        std::size_t i = 1;
        int sign = 1;
        int hours = 0;
        int minutes = 0;
        if (sound && (zone[i] == '+' || zone[i] == '-')) {
            sign = zone[i] == '-' ? -1 : 1;
            ++i;
        }
        const std::size_t hoursBegin = i;
        while (sound && i < zone.size() && IsDigit(zone[i])) {
            // The cap keeps a long run of digits from overflowing the int; the count of digits and
            // the limit of 14 reject it afterwards.
            hours = std::min(hours * 10 + (zone[i] - '0'), 100);  // past 14 it is no zone anyway
            ++i;
        }
        sound = sound && i > hoursBegin && i - hoursBegin <= 2 && hours <= 14;
        if (sound && zone[i] == '.') {
            // The minutes need exactly two digits after the dot, and i + 3 must still be inside
            // the zone because the next tests read the character there.
            sound = i + 3 < zone.size() && IsDigit(zone[i + 1]) && IsDigit(zone[i + 2]);
            if (sound) {
                minutes = Digits(zone, i + 1, 2);
                sound = minutes < 60;
                i += 3;
            }
        }
        if (sound && zone[i] == ':') {
            ++i;
            // Stops before the last character, so the closing bracket is left for the test that
            // follows. The name may be empty.
            while (i + 1 < zone.size() && (std::isalnum(static_cast<unsigned char>(zone[i])) != 0 || zone[i] == '_' ||
                                           zone[i] == '/' || zone[i] == '+' || zone[i] == '-')) {
                ++i;
            }
        }
        // Anything left over between the parts read and the closing bracket makes the zone
        // unsound.
        sound = sound && i == zone.size() - 1;
        if (!sound) {
            reading.fault = at == 8 && digits == 8 && IsDigit(zone.front())
                                ? "a date has 8 digits (YYYYMMDD) or 14 (YYYYMMDDHHMMSS)"
                                : std::string("\"") + std::string(zone) +
                                      "\" is no time zone; the standard writes one as [-5:EST], an offset "
                                      "from UTC in hours and a name";
            return false;
        }
        // The offset is how far local time is ahead of UTC, so it is subtracted, and the sign
        // covers hours and minutes alike. 20261114120000[-5:EST] gains 18000 seconds and becomes
        // 17:00 UTC; [+5.30] would take off 19800.
        seconds -= std::int64_t{sign} * (std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60);
    }
    reading.seconds = seconds;
    return true;
}

// The number of characters of a text value: an entity (&amp;) is one, and
// under UTF-8 a character of several bytes is one.
std::size_t CharacterCount(std::string_view value, bool utf8) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < value.size(); ++at) {
        const auto byte = static_cast<unsigned char>(value[at]);
        // Bytes of the form 10xxxxxx continue a UTF-8 character whose first byte has been counted
        // already.
        if (utf8 && (byte & 0xC0) == 0x80) {
            continue;
        }
        if (byte == '&') {
            const std::size_t semicolon = value.find(';', at);
            // Jumps to the semicolon so that the entity adds one: A&amp;B has 7 bytes but counts
            // 3. An ampersand with no semicolon within 8 places counts as a plain character.
            if (semicolon != std::string_view::npos && semicolon - at <= 8) {
                at = semicolon;
            }
        }
        ++count;
    }
    return count;
}

// Starts a message with the element and its value, shortened by Quoted, as in
// "<DTSTART>2026-11-14".
std::string Tagged(const ElementRule& rule, std::string_view value) {
    std::string tagged = "<";
    tagged.append(rule.name).append(">").append(Quoted(value));
    return tagged;
}

std::string AllowedValues(const Enumeration& enumeration, int version) {
    std::string list;
    for (const EnumValue& allowed : enumeration.values) {
        // Uses the same version test as CheckValue, so a hint does not offer a value that would be
        // refused; version 0 means unknown and lists them all.
        if (version != 0 && allowed.fromVersion > version) {
            continue;
        }
        list += list.empty() ? "" : ", ";
        list += allowed.value;
    }
    return list;
}

std::string UpperCase(std::string_view value) {
    std::string upper(value);
    for (char& c : upper) {
        // Changes ASCII letters only, whatever the locale, so the bytes of other characters stay
        // as they are.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// The value must not be empty, as its first character is read at once. One pass counts digits and
// marks and notes anything else, and the counts then choose both the verdict and the reason. Point
// and comma are equal as decimal marks: 1234,56 passes, while 1,234.56 has two marks and fails.
bool CheckAmount(const ElementRule& rule, std::string_view value, ValueProblem& problem) {
    std::size_t at = value.front() == '+' || value.front() == '-' ? 1 : 0;
    std::size_t digits = 0;
    std::size_t marks = 0;
    bool other = false;
    for (; at < value.size(); ++at) {
        const char c = value[at];
        if (IsDigit(c)) {
            ++digits;
        } else if (c == '.' || c == ',') {
            ++marks;
        } else {
            other = true;
        }
    }
    if (digits > 0 && marks <= 1 && !other) {
        // The 32 characters include the sign and the decimal mark.
        if (value.size() > 32) {
            problem = {
                "value-length", StandardSeverity::Warning,
                Tagged(rule, value) + " has " + std::to_string(value.size()) + " characters; an amount has at most 32",
                "round the value to fewer digits"};
            return false;
        }
        return true;
    }
    std::string why;
    if (other) {
        // The search starts at 1 because a sign at position 0 is allowed; 12- is reported for its
        // sign.
        const bool sign = value.find_first_of("+-", 1) != std::string_view::npos;
        const bool blank = value.find(' ') != std::string_view::npos;
        why = sign    ? "the sign stands only at the front"
              : blank ? "it has a blank inside (a thousands separator is not allowed)"
                      : "it has characters other than a sign, digits and one decimal mark";
    } else if (marks > 1) {
        why = std::string("it has ") + std::to_string(marks) + " decimal marks (a thousands separator is not allowed)";
    } else {
        why = "it has no digits";
    }
    problem = {"value-amount", StandardSeverity::Error, Tagged(rule, value) + " is not an amount: " + why,
               std::string(kAmountHint)};
    return false;
}

}  // namespace

// Keeps messages short: up to 60 bytes are shown whole, and a longer value is cut there and marked
// with three dots.
std::string Quoted(std::string_view value) {
    constexpr std::size_t kShown = 60;
    if (value.size() <= kShown) {
        return std::string(value);
    }
    return std::string(value.substr(0, kShown)) + "...";
}

// Writes seconds only on success, so the caller's value survives a fault. A date without a zone is
// taken as UTC, and one without a time as midnight.
bool DateMoment(std::string_view value, std::int64_t& seconds) {
    DateReading reading;
    if (!ReadDate(value, reading)) {
        return false;
    }
    seconds = reading.seconds;
    return true;
}

// Returns true when the value fits and then leaves problem alone; on false, problem is filled.
// False does not by itself mean an error: values that are too long, withdrawn or too new for the
// version come back with the severity Warning.
bool CheckValue(const ElementRule& rule, std::string_view value, const ValueContext& context, ValueProblem& problem) {
    switch (rule.kind) {
    case ValueKind::Text: {
        // The count of characters cannot exceed the count of bytes, so a value short enough in
        // bytes passes without being counted. Only a longer one needs CharacterCount, which may
        // still bring it under the limit.
        if (rule.maxLength == 0 || value.size() <= rule.maxLength) {
            return true;
        }
        const std::size_t characters = CharacterCount(value, context.utf8);
        if (characters <= rule.maxLength) {
            return true;
        }
        problem = {"value-length", StandardSeverity::Warning,
                   Tagged(rule, value) + " has " + std::to_string(characters) + " characters; the standard allows " +
                       std::to_string(rule.maxLength),
                   std::string("shorten it to ") + std::to_string(rule.maxLength) + " characters"};
        return false;
    }
    case ValueKind::Date: {
        DateReading reading;
        if (ReadDate(value, reading)) {
            return true;
        }
        problem = {"value-date", StandardSeverity::Error, Tagged(rule, value) + " is not a date: " + reading.fault,
                   std::string(kDateHint)};
        return false;
    }
    case ValueKind::Amount: return CheckAmount(rule, value, problem);
    case ValueKind::Number: {
        for (const char c : value) {
            if (!IsDigit(c)) {
                problem = {"value-number", StandardSeverity::Error,
                           Tagged(rule, value) + " is not a number: it may hold digits only",
                           "write the number as digits, e.g. 0"};
                return false;
            }
        }
        // All characters are known to be digits by now, so the size is the number of digits.
        if (rule.maxLength != 0 && value.size() > rule.maxLength) {
            problem = {"value-length", StandardSeverity::Warning,
                       Tagged(rule, value) + " has " + std::to_string(value.size()) + " digits; the standard allows " +
                           std::to_string(rule.maxLength),
                       std::string("write at most ") + std::to_string(rule.maxLength) + " digits"};
            return false;
        }
        return true;
    }
    case ValueKind::Currency: {
        bool withdrawn = false;
        if (IsCurrencyCode(value, withdrawn)) {
            return true;
        }
        // A withdrawn code is also refused by IsCurrencyCode, so it is told apart here before the
        // value is reported as no code at all.
        if (withdrawn) {
            problem = {"value-currency", StandardSeverity::Warning,
                       Tagged(rule, value) + " is an ISO 4217 currency code no longer in use",
                       "write the code of the currency that replaced it, e.g. EUR"};
            return false;
        }
        const std::string upper = UpperCase(value);
        // Offers the capitals only if they make a current code: eur leads to EUR, while an unknown
        // word gets the general hint.
        const bool lower = upper != value && IsCurrencyCode(upper, withdrawn);
        problem = {"value-currency", StandardSeverity::Error, Tagged(rule, value) + " is not an ISO 4217 currency code",
                   lower ? std::string("write the code in capitals: ") + upper
                         : std::string("write the three-letter code, e.g. USD or EUR")};
        return false;
    }
    case ValueKind::Boolean:
        if (value == "Y" || value == "N") {
            return true;
        }
        problem = {"value-boolean", StandardSeverity::Error, Tagged(rule, value) + " is not Y or N",
                   "write Y for yes or N for no"};
        return false;
    case ValueKind::Enumeration: {
        // A rule of this kind must have its enumeration set, since the pointer, null by default,
        // is followed without a test.
        const Enumeration& enumeration = *rule.enumeration;
        for (const EnumValue& allowed : enumeration.values) {
            if (allowed.value != value) {
                continue;
            }
            // A value the standard has, but only from a later version, is a warning and not an
            // error: one with fromVersion 200 is reported so under version 102. Version 0 accepts
            // it.
            if (context.version == 0 || allowed.fromVersion <= context.version) {
                return true;
            }
            problem = {"value-enum", StandardSeverity::Warning,
                       Tagged(rule, value) + " is a value of " + std::string(enumeration.name) + " only from version " +
                           std::to_string(allowed.fromVersion) + " on; the header declares version " +
                           std::to_string(context.version),
                       std::string("declare the version that has it, or write one of ") +
                           AllowedValues(enumeration, context.version)};
            return false;
        }
        const std::string upper = UpperCase(value);
        std::string hint;
        for (const EnumValue& allowed : enumeration.values) {
            // An exact match has already returned above, so a match here means the value differs
            // only in the case of its letters.
            if (allowed.value == upper) {
                hint = std::string("write it in capitals: ") + upper;
            }
        }
        if (hint.empty()) {
            hint = std::string("write one of ") + AllowedValues(enumeration, context.version);
        }
        problem = {"value-enum", StandardSeverity::Error,
                   Tagged(rule, value) + " is not a value of " + std::string(enumeration.name) +
                       "; the standard allows " + AllowedValues(enumeration, context.version),
                   hint};
        return false;
    }
    }
    return true;
}

}  // namespace Standard
