#include "tokens/AggregateScan.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::int32_t kNone = -1;

// Scanned tokens are dropped in runs of at least this many.
constexpr std::int32_t kDropAtLeast = 1 << 16;

}  // namespace

AggregateScan::AggregateScan(std::span<const std::string_view> startTags, Found found) : m_found(std::move(found)) {
    for (const std::string_view startTag : startTags) {
        std::string endTag = "</";
        endTag.append(startTag.substr(1));
        m_pursuits.push_back(
            {std::string(startTag), std::move(endTag), TagDictionary::kNoTag, TagDictionary::kNoTag, kNone});
    }
}

void AggregateScan::LearnNumbers(const TagDictionary& tags) {
    if (m_startsOf.size() == tags.End()) {
        return;
    }
    m_startsOf.resize(tags.End(), 0);
    m_endsOf.resize(tags.End(), 0);
    for (std::size_t kind = 0; kind < m_pursuits.size(); ++kind) {
        Pursuit& pursuit = m_pursuits[kind];
        if (pursuit.startNumber == TagDictionary::kNoTag) {
            pursuit.startNumber = tags.Find(pursuit.startTag);
            if (pursuit.startNumber != TagDictionary::kNoTag) {
                m_startsOf[pursuit.startNumber] = static_cast<std::uint32_t>(kind + 1);
            }
        }
        if (pursuit.endNumber == TagDictionary::kNoTag) {
            pursuit.endNumber = tags.Find(pursuit.endTag);
            if (pursuit.endNumber != TagDictionary::kNoTag) {
                m_endsOf[pursuit.endNumber] = static_cast<std::uint32_t>(kind + 1);
            }
        }
    }
}

// An aggregate starts at the first token from the search's position on that
// holds its start tag.
void AggregateScan::Start(std::size_t kind, std::int32_t token) {
    if (m_pursuits[kind].open == kNone) {
        m_pursuits[kind].open = token;
    }
}

// It ends at the first token from its start on that holds its end tag, and
// the search goes on after that token. One whose end never comes leaves its
// search open to the end, so no later one counts.
bool AggregateScan::End(std::size_t kind, std::int32_t token, const CTokenList& list) {
    Pursuit& pursuit = m_pursuits[kind];
    if (pursuit.open == kNone) {
        return false;
    }
    const std::int32_t first = pursuit.open;
    pursuit.open = kNone;
    m_found(kind, TokenRange(list, first, token));
    return true;
}

void AggregateScan::Scan(const CTokenList& list) {
    if (list.m_tags == nullptr) {
        return;  // an empty list that was never filled
    }
    LearnNumbers(*list.m_tags);
    for (; m_next < list.m_nCount; ++m_next) {
        const std::int32_t token = m_next;
        const std::uint32_t tag = list.m_spans[static_cast<std::size_t>(token)].tag;
        if (tag >= TagDictionary::kFirstTag) {
            if (m_endsOf[tag] != 0) {
                End(m_endsOf[tag] - 1, token, list);
            }
            if (m_startsOf[tag] != 0) {
                Start(m_startsOf[tag] - 1, token);
            }
        } else if (tag == TagDictionary::kSearchText) {
            // A token of several tags can end one aggregate, or start one
            // and end it too; one it ends is not started again by it.
            const std::string_view text = list.TokenView(token);
            for (std::size_t kind = 0; kind < m_pursuits.size(); ++kind) {
                const bool holdsEnd = text.find(m_pursuits[kind].endTag) != std::string_view::npos;
                if (holdsEnd && End(kind, token, list)) {
                    continue;
                }
                if (text.find(m_pursuits[kind].startTag) != std::string_view::npos) {
                    Start(kind, token);
                    if (holdsEnd) {
                        End(kind, token, list);
                    }
                }
            }
        }
    }
}

void AggregateScan::DropScanned(CTokenList& list) {
    std::int32_t needed = m_next;
    for (const Pursuit& pursuit : m_pursuits) {
        if (pursuit.open != kNone) {
            needed = std::min(needed, pursuit.open);
        }
    }
    if (needed < kDropAtLeast || needed < list.m_nCount / 2) {
        return;
    }
    list.DropFront(needed);
    m_next -= needed;
    for (Pursuit& pursuit : m_pursuits) {
        if (pursuit.open != kNone) {
            pursuit.open -= needed;
        }
    }
}
