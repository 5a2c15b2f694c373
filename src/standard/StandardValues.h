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

// True when value (not empty, without the white space around it) is of the
// rule's type; otherwise false, with problem filled in.
bool CheckValue(const ElementRule& rule, std::string_view value, const ValueContext& context,
                ValueProblem& problem);

// The moment a date stands for, in seconds from 1970 (UTC where the value
// has a time zone); false when value is no date of the standard.
bool DateMoment(std::string_view value, std::int64_t& seconds);

// A value as messages quote it: at most some 60 characters.
std::string Quoted(std::string_view value);

}  // namespace Standard
