#pragma once

#include <string_view>

#include "ofx-analyzer/Result.h"

// Reading the values of the file's elements into the library's types.

// The text without the blanks (space, tab, CR, LF) around it.
std::string_view Trimmed(std::string_view text);

// A number as OFX writes it: a sign, digits, and a "." or "," before the
// fraction ("-1032.95", "+5", ".5", "25,00"), with blanks around it.
ofxanalyzer::Amount ReadAmount(std::string_view text);

// A date as OFX writes it: YYYYMMDD, then optionally HHMMSS (or HHMM), a
// fraction of a second of 1 to 3 digits and a time zone "[-5:EST]",
// "[+5.30]", "[0:GMT]".
ofxanalyzer::DateTime ReadDateTime(std::string_view text);
