#pragma once

#include <string>
#include <string_view>

#include "tokens/TokenList.h"

// Reads one element of an aggregate into a record's text field and, for the
// second form, its numeric twin.
inline void ReadElement(const CTokenList& tokens, std::string_view tag, std::string& text) {
    tokens.GetElementValue(tag, text);
}

void ReadElement(const CTokenList& tokens, std::string_view tag, std::string& text, double& value);
