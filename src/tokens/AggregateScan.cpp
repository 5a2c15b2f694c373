#include "tokens/AggregateScan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kNone = -1;

// One start tag being scanned for: its tags' numbers and where its open
// aggregate, if any, began.
struct Pursuit {
    std::string startTag;
    std::string endTag;
    std::uint32_t startNumber = TagDictionary::kNoTag;
    std::uint32_t endNumber = TagDictionary::kNoTag;
    std::int32_t open = kNone;
};

}  // namespace

void ForEachAggregate(const CTokenList& list, std::span<const std::string_view> startTags,
                      const std::function<void(std::size_t kind, const CTokenRange& range)>& found) {
    if (list.m_nCount == 0) {
        return;
    }
    const TagDictionary& tags = *list.m_tags;
    std::vector<Pursuit> pursuits(startTags.size());
    // Which pursuit a tag number starts or ends; 0 for none, else its index + 1.
    std::vector<std::uint32_t> startsOf(tags.End(), 0);
    std::vector<std::uint32_t> endsOf(tags.End(), 0);
    for (std::size_t at = 0; at < startTags.size(); ++at) {
        Pursuit& pursuit = pursuits[at];
        pursuit.startTag = startTags[at];
        pursuit.endTag = "</" + pursuit.startTag.substr(1);
        pursuit.startNumber = tags.Find(pursuit.startTag);
        pursuit.endNumber = tags.Find(pursuit.endTag);
        // A tag no token holds ends the search at once.
        if (pursuit.startNumber != TagDictionary::kNoTag && pursuit.endNumber != TagDictionary::kNoTag) {
            startsOf[pursuit.startNumber] = static_cast<std::uint32_t>(at + 1);
            endsOf[pursuit.endNumber] = static_cast<std::uint32_t>(at + 1);
        }
    }
    // An aggregate ends at the first token from its start on that holds its
    // end tag, and the next one starts after it; one whose end never comes
    // leaves its start tag's search open to the end, so no later one counts.
    const auto end = [&](std::size_t at, std::int32_t token) {
        Pursuit& pursuit = pursuits[at];
        if (pursuit.open != kNone) {
            found(at, CTokenRange(list, pursuit.open, token));
            pursuit.open = kNone;
            return true;
        }
        return false;
    };
    const auto start = [&](std::size_t at, std::int32_t token) {
        if (pursuits[at].open == kNone) {
            pursuits[at].open = token;
        }
    };
    for (std::int32_t token = 0; token < list.m_nCount; ++token) {
        const std::uint32_t tag = list.m_spans[static_cast<std::size_t>(token)].tag;
        if (tag >= TagDictionary::kFirstTag) {
            if (endsOf[tag] != 0) {
                end(endsOf[tag] - 1, token);
            }
            if (startsOf[tag] != 0) {
                start(startsOf[tag] - 1, token);
            }
        } else if (tag == TagDictionary::kSearchText) {
            // A token of several tags can end one aggregate, or start one
            // and end it too; one it ends is not started again by it.
            const std::string_view text = list.TokenView(token);
            for (std::size_t at = 0; at < pursuits.size(); ++at) {
                if (pursuits[at].startNumber == TagDictionary::kNoTag ||
                    pursuits[at].endNumber == TagDictionary::kNoTag) {
                    continue;
                }
                const bool holdsEnd = text.find(pursuits[at].endTag) != std::string_view::npos;
                if (holdsEnd && end(at, token)) {
                    continue;
                }
                if (text.find(pursuits[at].startTag) != std::string_view::npos) {
                    start(at, token);
                    if (holdsEnd) {
                        end(at, token);
                    }
                }
            }
        }
    }
}
