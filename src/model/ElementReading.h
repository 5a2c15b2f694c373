#pragma once

#include <string_view>

#include "model/OfxRecord.h"
#include "tokens/TokenList.h"

// Reads one element of an aggregate into a draft's text field, a view of
// the token list's text; the field gets its slot whether the element is found
// or not.
inline void ReadElement(const TokenRange& tokens, std::string_view tag, RecordDraft& draft, Field field) {
    std::string_view value;
    tokens.GetElementValue(tag, value);
    draft.SetText(field, value);
}
