#pragma once

#include <string_view>

#include "tokens/TokenList.h"

// Reads one element of an aggregate into a record's text field, a view of
// the token list's text, and, for the second form, its numeric twin.
inline void ReadElement(const CTokenRange& tokens, std::string_view tag, std::string_view& text) {
    tokens.GetElementValue(tag, text);
}

void ReadElement(const CTokenRange& tokens, std::string_view tag, std::string_view& text, double& value);
