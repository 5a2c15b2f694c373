#pragma once

#include <string>

// The calculated total as the report writes it: ten significant digits, fixed
// notation while the value has between zero and ten digits before the point,
// otherwise exponential with a signed three-digit exponent; zeros at the end of
// the fraction are dropped but the point stays ("-9850.", "5.e-002", "-0.").
// An infinite value is written "inf" or "-inf", a value that is not a number
// "nan".
std::string FormatCalc(double calc);
