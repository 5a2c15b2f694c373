#pragma once

#include <string_view>

// The number at the start of an element's text: leading white space skipped,
// then the longest decimal prefix (sign, digits with an optional point,
// optional exponent) converted and the rest ignored; 0.0 when there is none.
// Hexadecimal, "inf", "nan" and locale separators are not numbers here.
double TextToNumber(std::string_view text);
