#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "tokens/TokenList.h"

// For each start tag "<NAME>" (a name without angle brackets), every aggregate of it in the list, in the
// order in which NextAggregate(startTag, range) gives them one after another
// from the list's first token: found in one pass over the list, instead of
// two searches for each aggregate. The ranges are valid for as long as the
// list is unchanged.
std::vector<std::vector<CTokenRange>> FindEveryAggregate(const CTokenList& list,
                                                         std::span<const std::string_view> startTags);
