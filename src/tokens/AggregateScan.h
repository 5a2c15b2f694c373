#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "tokens/TokenList.h"

// Calls found(kind, range) for every aggregate of each start tag "<NAME>" (a
// name without angle brackets; kind is its index in startTags) as its end
// tag comes, in one pass over the list. For each kind these are the
// aggregates, in order, that NextAggregate(startTag, range) gives one after
// another from the list's first token, without two searches for each. The
// range is valid for as long as the list is unchanged.
void ForEachAggregate(const CTokenList& list, std::span<const std::string_view> startTags,
                      const std::function<void(std::size_t kind, const CTokenRange& range)>& found);
