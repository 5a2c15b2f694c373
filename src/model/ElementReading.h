#pragma once

#include <string_view>

#include "model/OfxRecord.h"
#include "tokens/TokenList.h"

// Reads one element of an aggregate into a record's text field, a view of
// the token list's text.
inline void ReadElement(const TokenRange& tokens, std::string_view tag, OfxRecord& record, Field field) {
    std::string_view value;
    tokens.GetElementValue(tag, value);
    record.SetText(field, value);
}
