#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One departure of a file from the OFX standard, as the standard checks find
// it: what rule, how grave, where, and what to do about it.
enum class StandardSeverity { Error, Warning, Note };

struct StandardFinding {
    // The stable id of the check: "value-date", "value-amount", "value-enum",
    // "value-length", "value-number", "value-currency", "value-boolean",
    // "element-required", "element-misplaced", "element-repeated", "element-order",
    // "element-unknown", "element-end-tag", "element-value", "header", "charset", "date-range",
    // "standard-coverage". The text lives in the checks' tables, for the whole run.
    std::string_view check;
    StandardSeverity severity = StandardSeverity::Error;
    // Byte offset in the whole file: of the element's "<"; for a missing element
    // its aggregate's "<"; for the header the field's first byte.
    std::size_t offset = 0;
    std::string element;  // "DTPOSTED"; empty for header and charset findings without one
    std::string value;    // the value as the file has it, where there is one
    std::string message;  // plain words with the value and what the standard allows
    std::string hint;     // the fix
};
