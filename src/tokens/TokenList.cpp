#include "tokens/TokenList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

#include "tokens/ByteCount.h"
#include "tokens/LargeBuffer.h"

namespace {

// Ranges shorter than this are searched token by token; on longer ones the
// index answers at once.
constexpr std::int32_t kIndexThreshold = 256;

// A pattern "<NAME>" whose inside holds neither "<" nor ">" occurs in a token
// exactly where a "<" of the token is followed by NAME and the next ">".
bool IsIndexableTag(std::string_view pattern) {
    if (pattern.size() < 2 || pattern.front() != '<' || pattern.back() != '>') {
        return false;
    }
    for (std::size_t at = 1; at + 1 < pattern.size(); ++at) {
        if (pattern[at] == '<' || pattern[at] == '>') {
            return false;
        }
    }
    return true;
}

// The first "<" at or after from, or the token's size when there is none.
// Hand loops here: tokens are short and there are millions of them.
std::size_t NextOpening(std::string_view token, std::size_t from) {
    while (from < token.size() && token[from] != '<') {
        ++from;
    }
    return from;
}

// The first "<" or ">" at or after from, or the token's size.
std::size_t NextBracket(std::string_view token, std::size_t from) {
    while (from < token.size() && token[from] != '<' && token[from] != '>') {
        ++from;
    }
    return from;
}

// Calls found(tag) for every tag text "<...>" in the token, from left to right.
template <typename Found>
void ForEachTag(std::string_view token, Found found) {
    std::size_t open = NextOpening(token, 0);
    while (open < token.size()) {
        const std::size_t close = NextBracket(token, open + 1);
        if (close == token.size()) {
            return;
        }
        if (token[close] == '>') {
            found(token.substr(open, close - open + 1));
            open = NextOpening(token, close + 1);
        } else {
            open = close;
        }
    }
}

// The number of the tag a token begins with when that tag is the only "<" of
// the token, as in every normalised line; otherwise kSearchText when the token
// holds any tag text, each of its tags getting a number, or kNoTag.
std::uint32_t TagOf(std::string_view token, TagDictionary& tags) {
    if (!token.empty() && token[0] == '<') {
        const std::size_t close = NextBracket(token, 1);
        if (close < token.size() && token[close] == '>' && NextOpening(token, close + 1) == token.size()) {
            return tags.Intern(token.substr(0, close + 1));
        }
    }
    std::uint32_t found = TagDictionary::kNoTag;
    ForEachTag(token, [&](std::string_view tag) {
        tags.Intern(tag);
        found = TagDictionary::kSearchText;
    });
    return found;
}

// How many bytes of the text are delimiters.
std::size_t DelimiterBytes(std::string_view text, const std::array<bool, 256>& isDelimiter) {
    std::size_t count = 0;
    for (std::size_t byte = 0; byte < isDelimiter.size(); ++byte) {
        if (isDelimiter[byte]) {
            count += ByteCount(text, static_cast<char>(byte));
        }
    }
    return count;
}

}  // namespace

// Every token holding each tag, in one array ordered by tag number and then
// by token.
class CTokenList::TagIndex {
public:
    explicit TagIndex(const CTokenList& list) : m_starts(list.m_tags->End() + 1, 0) {
        // Counted first, then filled, so the tokens take one array without
        // room to spare.
        ForEachOccurrence(list, [this](std::uint32_t tag, std::int32_t) { ++m_starts[tag + 1]; });
        for (std::size_t tag = 1; tag < m_starts.size(); ++tag) {
            m_starts[tag] += m_starts[tag - 1];
        }
        ReserveLarge(m_tokens, m_starts.back());
        m_tokens.resize(m_starts.back());
        std::vector<std::uint32_t> filled(m_starts.begin(), m_starts.end() - 1);
        ForEachOccurrence(list, [&](std::uint32_t tag, std::int32_t token) { m_tokens[filled[tag]++] = token; });
    }

    std::int32_t Find(std::uint32_t tag, std::int32_t first, std::int32_t last) const {
        const auto begin = m_tokens.begin() + m_starts[tag];
        const auto end = m_tokens.begin() + m_starts[tag + 1];
        const auto hit = std::lower_bound(begin, end, first);
        return hit != end && *hit <= last ? *hit : -1;
    }

private:
    // Calls found(tag, token) once for every tag a token holds, token by token.
    template <typename Found>
    static void ForEachOccurrence(const CTokenList& list, Found found) {
        for (std::int32_t i = 0; i < list.m_nCount; ++i) {
            const std::uint32_t tag = list.m_spans[static_cast<std::size_t>(i)].tag;
            if (tag == TagDictionary::kSearchText) {
                std::vector<std::uint32_t> seen;
                ForEachTag(list.TokenView(i), [&](std::string_view text) {
                    const std::uint32_t number = list.m_tags->Find(text);
                    if (std::find(seen.begin(), seen.end(), number) == seen.end()) {
                        seen.push_back(number);
                        found(number, i);
                    }
                });
            } else if (tag != TagDictionary::kNoTag) {
                found(tag, i);
            }
        }
    }

    std::vector<std::uint32_t> m_starts;  // where each tag's tokens begin in m_tokens
    std::vector<std::int32_t> m_tokens;
};

CTokenList::CTokenList() = default;

CTokenList::CTokenList(std::string text, std::string_view delimiters)
    : m_text(std::make_unique<std::string>(std::move(text))) {
    const std::string_view all(*m_text);
    if (all.size() > UINT32_MAX) {
        throw std::bad_alloc();  // a text of 4 GiB is beyond any run
    }
    // A byte table instead of find_first_of, which tests every character of
    // the text against the delimiter set one call at a time.
    std::array<bool, 256> isDelimiter{};
    for (const char delimiter : delimiters) {
        isDelimiter[static_cast<unsigned char>(delimiter)] = true;
    }
    const auto delimiterAt = [&](std::size_t at) { return isDelimiter[static_cast<unsigned char>(all[at])]; };
    // Tokens are separated by delimiters, so there is at most one more token
    // than delimiter bytes; reserving that touches no memory it does not use.
    ReserveLarge(m_spans, DelimiterBytes(all, isDelimiter) + 1);
    auto tags = std::make_shared<TagDictionary>();
    std::size_t at = 0;
    while (at < all.size()) {
        while (at < all.size() && delimiterAt(at)) {
            ++at;
        }
        const std::size_t start = at;
        while (at < all.size() && !delimiterAt(at)) {
            ++at;
        }
        if (at > start) {
            const std::string_view token = all.substr(start, at - start);
            m_spans.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(token.size()),
                               TagOf(token, *tags)});
        }
    }
    m_tags = std::move(tags);
    m_nCount = static_cast<std::int32_t>(m_spans.size());
}

CTokenList::CTokenList(const CTokenList& source, std::int32_t first, std::int32_t last)
    : m_tags(source.m_tags) {
    const Span& begin = source.m_spans[static_cast<std::size_t>(first)];
    const Span& end = source.m_spans[static_cast<std::size_t>(last)];
    m_text = std::make_unique<std::string>(*source.m_text, begin.offset, end.offset + end.length - begin.offset);
    m_spans.reserve(static_cast<std::size_t>(last - first + 1));
    for (std::int32_t i = first; i <= last; ++i) {
        const Span& span = source.m_spans[static_cast<std::size_t>(i)];
        m_spans.push_back({span.offset - begin.offset, span.length, span.tag});
    }
    m_nCount = static_cast<std::int32_t>(m_spans.size());
}

CTokenList::CTokenList(const CTokenList& other)
    : m_nPosition(other.m_nPosition), m_nCount(other.m_nCount),
      m_text(other.m_text ? std::make_unique<std::string>(*other.m_text) : nullptr), m_spans(other.m_spans),
      m_tags(other.m_tags) {}

CTokenList::CTokenList(CTokenList&& other) noexcept
    : m_nPosition(other.m_nPosition), m_nCount(other.m_nCount), m_text(std::move(other.m_text)),
      m_spans(std::move(other.m_spans)), m_tags(std::move(other.m_tags)), m_index(std::move(other.m_index)) {
    other.Clear();
}

CTokenList& CTokenList::operator=(const CTokenList& other) {
    if (this != &other) {
        CTokenList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CTokenList& CTokenList::operator=(CTokenList&& other) noexcept {
    if (this != &other) {
        m_nPosition = other.m_nPosition;
        m_nCount = other.m_nCount;
        m_text = std::move(other.m_text);
        m_spans = std::move(other.m_spans);
        m_tags = std::move(other.m_tags);
        m_index = std::move(other.m_index);
        other.Clear();
    }
    return *this;
}

CTokenList::~CTokenList() = default;

void CTokenList::Clear() {
    m_nPosition = 0;
    m_nCount = 0;
    m_text.reset();
    m_spans.clear();
    m_tags.reset();
    m_index.reset();
}

std::string CTokenList::GetToken(std::int32_t index) const { return std::string(TokenView(index)); }

std::string_view CTokenList::TokenView(std::int32_t index) const {
    const Span& span = m_spans[static_cast<std::size_t>(index)];
    return std::string_view(*m_text).substr(span.offset, span.length);
}

bool CTokenList::SetPosition(std::int32_t index) {
    if (index < 0 || index > m_nCount - 1) {
        return false;
    }
    m_nPosition = index;
    return true;
}

const CTokenList::TagIndex& CTokenList::Index() const {
    if (!m_index) {
        m_index = std::make_unique<TagIndex>(*this);
    }
    return *m_index;
}

std::int32_t CTokenList::FindToken(std::string_view pattern, std::int32_t first, std::int32_t last) const {
    if (last == -1) {
        last = m_nCount - 1;
    }
    first = std::max(first, 0);
    last = std::min(last, m_nCount - 1);
    if (first > last) {
        return -1;
    }
    if (!IsIndexableTag(pattern)) {
        for (std::int32_t i = first; i <= last; ++i) {
            if (TokenView(i).find(pattern) != std::string_view::npos) {
                return i;
            }
        }
        return -1;
    }
    // Every tag text of the list has a number; one without is held by no token.
    const std::uint32_t tag = m_tags->Find(pattern);
    if (tag == TagDictionary::kNoTag) {
        return -1;
    }
    if (last - first + 1 >= kIndexThreshold) {
        return Index().Find(tag, first, last);
    }
    for (std::int32_t i = first; i <= last; ++i) {
        const std::uint32_t held = m_spans[static_cast<std::size_t>(i)].tag;
        if (held == tag ||
            (held == TagDictionary::kSearchText && TokenView(i).find(pattern) != std::string_view::npos)) {
            return i;
        }
    }
    return -1;
}

bool CTokenList::NextAggregate(std::string_view startTag, CTokenRange& out) {
    const std::int32_t start = FindToken(startTag, m_nPosition, -1);
    if (start == -1 || startTag.empty()) {
        return false;
    }
    std::string endTag = "</";
    endTag.append(startTag.substr(1));
    const std::int32_t end = FindToken(endTag, start, -1);
    if (end == -1) {
        return false;
    }
    m_nPosition = end + 1 < m_nCount ? end + 1 : m_nCount - 1;
    out = CTokenRange(*this, start, end);
    return true;
}

bool CTokenList::NextAggregate(std::string_view startTag, CTokenList& out) {
    CTokenRange aggregate;
    if (!NextAggregate(startTag, aggregate)) {
        return false;
    }
    out = CTokenList(*this, aggregate.First(), aggregate.Last());
    return true;
}

bool CTokenList::GetElementValue(std::string_view tag, std::string& out) const {
    std::string_view value;
    const bool found = CTokenRange(*this, 0, m_nCount - 1).GetElementValue(tag, value);
    out.assign(value);
    return found;
}

std::unique_ptr<const std::string> CTokenList::TakeText() {
    std::unique_ptr<const std::string> text = std::move(m_text);
    Clear();
    return text;
}

CTokenRange::CTokenRange(const CTokenList& list, std::int32_t first, std::int32_t last)
    : m_list(&list), m_first(first), m_last(last) {}

bool CTokenRange::GetElementValue(std::string_view tag, std::string_view& out) const {
    const std::int32_t index = m_list != nullptr && m_first <= m_last ? m_list->FindToken(tag, m_first, m_last) : -1;
    if (index == -1) {
        out = {};
        return false;
    }
    // A token that begins with the tag, as nearly every one does, holds its
    // first occurrence there.
    const std::string_view token = m_list->TokenView(index);
    const bool leading = token.substr(0, tag.size()) == tag;
    out = token.substr((leading ? 0 : token.find(tag)) + tag.size());
    return true;
}
