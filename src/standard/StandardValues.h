#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "standard/StandardFinding.h"
#include "standard/StandardTables.h"

// The value types of the standard: whether an element's value is of its
// element's type, and if not, why, in plain words, with the fix.
namespace Standard {

struct ValueProblem {
    std::string_view check;
    StandardSeverity severity = StandardSeverity::Error;
    std::string message;
    std::string hint;
};

// What the value checks need to know of the file.
struct ValueContext {
    int version = 0;    // the header's VERSION (102, 211, ...); 0 when it has none
    bool utf8 = false;  // characters are counted as UTF-8
};

// Whether value is plainly of the rule's type, in the forms nearly every
// value takes (a date of 8 or 14 digits, an amount of digits and one mark, a
// text within its length): the walk asks this of every value, and
// CheckValue only of the rest. False says nothing yet.
bool IsPlainlySound(const ElementRule& rule, std::string_view value, const ValueContext& context);

// True when value (not empty, without the white space around it) is of the
// rule's type; otherwise false, with problem filled in.
bool CheckValue(const ElementRule& rule, std::string_view value, const ValueContext& context, ValueProblem& problem);

// The moment a date stands for, in seconds from 1970 (UTC where the value
// has a time zone); false when value is no date of the standard.
bool DateMoment(std::string_view value, std::int64_t& seconds);

namespace Detail {

inline bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

inline int TwoDigits(const char* at) { return (at[0] - '0') * 10 + (at[1] - '0'); }

inline bool PlainDate(std::string_view value) {
    if ((value.size() != 8 && value.size() != 14) || !AllDigits(value)) {
        return false;
    }
    const int month = TwoDigits(value.data() + 4);
    const int day = TwoDigits(value.data() + 6);
    // Day 29 to 31 of a month: the full check says whether the month has it.
    if (month < 1 || month > 12 || day < 1 || day > 28) {
        return false;
    }
    return value.size() == 8 ||
           (TwoDigits(value.data() + 8) < 24 && TwoDigits(value.data() + 10) < 60 && TwoDigits(value.data() + 12) < 60);
}

inline bool PlainAmount(std::string_view value) {
    constexpr std::size_t kMostCharacters = 32;
    if (value.size() > kMostCharacters) {
        return false;
    }
    std::size_t at = value.front() == '-' || value.front() == '+' ? 1 : 0;
    std::size_t digits = 0;
    std::size_t marks = 0;
    for (; at < value.size(); ++at) {
        const char c = value[at];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' || c == ',') {
            ++marks;
        } else {
            return false;
        }
    }
    return digits > 0 && marks <= 1;
}

}  // namespace Detail

inline bool IsPlainlySound(const ElementRule& rule, std::string_view value, const ValueContext& context) {
    switch (rule.kind) {
    case ValueKind::Text: return rule.maxLength == 0 || value.size() <= rule.maxLength;
    case ValueKind::Date: return Detail::PlainDate(value);
    case ValueKind::Amount: return Detail::PlainAmount(value);
    case ValueKind::Number: return (rule.maxLength == 0 || value.size() <= rule.maxLength) && Detail::AllDigits(value);
    case ValueKind::Boolean: return value.size() == 1 && (value[0] == 'Y' || value[0] == 'N');
    case ValueKind::Enumeration:
        for (const EnumValue& allowed : rule.enumeration->values) {
            if (allowed.value == value) {
                return context.version == 0 || allowed.fromVersion <= context.version;
            }
        }
        return false;
    case ValueKind::Currency: return false;
    }
    return false;
}

// A value as messages quote it: at most some 60 characters.
std::string Quoted(std::string_view value);

}  // namespace Standard
