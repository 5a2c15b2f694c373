#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tokens/TokenList.h"

// Finds the aggregates of each of several start tags "<NAME>" (names without
// angle brackets) in one pass over a token list, calling found(kind, range)
// as each one's end tag comes; kind is the start tag's index. For each kind
// these are the aggregates, in order, that NextAggregate(startTag, range)
// gives one after another from the list's first token, without two searches
// for each. The range is valid until the list next changes.
//
// A list made in batches (CTokenList::FromSource with a batch reader) is
// scanned batch by batch, and what no open aggregate needs can be dropped.
class AggregateScan {
public:
    using Found = std::function<void(std::size_t kind, const TokenRange& range)>;

    AggregateScan(std::span<const std::string_view> startTags, Found found);

    // Scans the tokens the list gained since the last call.
    void Scan(const CTokenList& list);
    // Drops the scanned tokens that no open aggregate holds, once they are
    // most of the list.
    void DropScanned(CTokenList& list);

private:
    // One start tag being scanned for: its tags, their numbers once the list
    // has them, and where its open aggregate, if any, began.
    struct Pursuit {
        std::string startTag;
        std::string endTag;
        std::uint32_t startNumber;
        std::uint32_t endNumber;
        std::int32_t open;
    };

    // Learns the numbers of tags the list has taken in since the last scan.
    void LearnNumbers(const TagDictionary& tags);
    void Start(std::size_t kind, std::int32_t token);
    bool End(std::size_t kind, std::int32_t token, const CTokenList& list);

    std::vector<Pursuit> m_pursuits;
    Found m_found;
    // Which pursuit a tag number starts or ends: 0 for none, else its index + 1.
    std::vector<std::uint32_t> m_startsOf;
    std::vector<std::uint32_t> m_endsOf;
    std::int32_t m_next = 0;  // the first token not yet scanned
};
