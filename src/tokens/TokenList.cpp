#include "tokens/TokenList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <unordered_map>

#include "tokens/ByteCount.h"

namespace {

// Lists shorter than this are searched token by token; an index would cost
// more to build than it saves.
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

// The length of the tag "<...>" a token begins with when that tag is the only
// "<" of the token, as in every normalised line "<NAME>value"; 0 otherwise.
// Such a token holds a tag pattern exactly when it begins with it.
std::uint32_t SoleTagLength(std::string_view token) {
    if (token.empty() || token[0] != '<') {
        return 0;
    }
    const std::size_t close = NextBracket(token, 1);
    if (close == token.size() || token[close] == '<' || NextOpening(token, close + 1) != token.size()) {
        return 0;
    }
    return static_cast<std::uint32_t>(close + 1);
}

}  // namespace

// Every tag text "<...>" occurring in the list, with the tokens holding it.
class CTokenList::TagIndex {
public:
    explicit TagIndex(const CTokenList& list) {
        for (std::int32_t i = 0; i < list.m_nCount; ++i) {
            const auto add = [&](std::string_view tag) {
                std::vector<std::int32_t>& hits = m_tokens[tag];
                if (hits.empty() || hits.back() != i) {
                    hits.push_back(i);
                }
            };
            const Span& span = list.m_spans[static_cast<std::size_t>(i)];
            if (span.soleTagLength != 0) {
                add(std::string_view(list.m_text).substr(span.offset, span.soleTagLength));
            } else {
                ForEachTag(list.TokenView(i), add);
            }
        }
    }

    std::int32_t Find(std::string_view tag, std::int32_t first, std::int32_t last) const {
        const auto found = m_tokens.find(tag);
        if (found == m_tokens.end()) {
            return -1;
        }
        const std::vector<std::int32_t>& hits = found->second;
        const auto hit = std::lower_bound(hits.begin(), hits.end(), first);
        return hit != hits.end() && *hit <= last ? *hit : -1;
    }

private:
    std::unordered_map<std::string_view, std::vector<std::int32_t>> m_tokens;
};

CTokenList::CTokenList() = default;

CTokenList::CTokenList(std::string text, std::string_view delimiters) : m_text(std::move(text)) {
    // A byte table instead of find_first_of, which tests every character of
    // the text against the delimiter set one call at a time.
    std::array<bool, 256> isDelimiter{};
    for (const char delimiter : delimiters) {
        isDelimiter[static_cast<unsigned char>(delimiter)] = true;
    }
    const std::size_t size = m_text.size();
    const auto delimiterAt = [&](std::size_t at) {
        return isDelimiter[static_cast<unsigned char>(m_text[at])];
    };
    // Tokens are separated by delimiters, so there is at most one more token
    // than delimiter bytes; reserving that touches no memory it does not use.
    std::size_t delimiterBytes = 0;
    for (std::size_t byte = 0; byte < isDelimiter.size(); ++byte) {
        if (isDelimiter[byte]) {
            delimiterBytes += ByteCount(m_text, static_cast<char>(byte));
        }
    }
    m_spans.reserve(delimiterBytes + 1);
    std::size_t at = 0;
    while (at < size) {
        while (at < size && delimiterAt(at)) {
            ++at;
        }
        const std::size_t start = at;
        while (at < size && !delimiterAt(at)) {
            ++at;
        }
        if (at > start) {
            if (at - start > UINT32_MAX) {
                throw std::bad_alloc();  // a single token of 4 GiB is beyond any run
            }
            const std::string_view token = std::string_view(m_text).substr(start, at - start);
            m_spans.push_back({start, static_cast<std::uint32_t>(token.size()), SoleTagLength(token)});
        }
    }
    m_nCount = static_cast<std::int32_t>(m_spans.size());
}

CTokenList::CTokenList(const CTokenList& source, std::int32_t first, std::int32_t last) {
    const Span& begin = source.m_spans[static_cast<std::size_t>(first)];
    const Span& end = source.m_spans[static_cast<std::size_t>(last)];
    m_text.assign(source.m_text, begin.offset, end.offset + end.length - begin.offset);
    m_spans.reserve(static_cast<std::size_t>(last - first + 1));
    for (std::int32_t i = first; i <= last; ++i) {
        const Span& span = source.m_spans[static_cast<std::size_t>(i)];
        m_spans.push_back({span.offset - begin.offset, span.length, span.soleTagLength});
    }
    m_nCount = static_cast<std::int32_t>(m_spans.size());
}

CTokenList::CTokenList(const CTokenList& other)
    : m_nPosition(other.m_nPosition), m_nCount(other.m_nCount), m_text(other.m_text),
      m_spans(other.m_spans) {}

CTokenList::CTokenList(CTokenList&& other) noexcept
    : m_nPosition(other.m_nPosition), m_nCount(other.m_nCount), m_text(std::move(other.m_text)),
      m_spans(std::move(other.m_spans)) {
    // The index is not carried over: it holds views of the text, which a
    // short text leaves behind in the moved-from object.
    other.m_nPosition = 0;
    other.m_nCount = 0;
    other.m_text.clear();
    other.m_spans.clear();
    other.m_index.reset();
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
        m_index.reset();
        other.m_nPosition = 0;
        other.m_nCount = 0;
        other.m_text.clear();
        other.m_spans.clear();
        other.m_index.reset();
    }
    return *this;
}

CTokenList::~CTokenList() = default;

std::string CTokenList::GetToken(std::int32_t index) const { return std::string(TokenView(index)); }

std::string_view CTokenList::TokenView(std::int32_t index) const {
    const Span& span = m_spans[static_cast<std::size_t>(index)];
    return std::string_view(m_text).substr(span.offset, span.length);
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

std::int32_t CTokenList::FindToken(std::string_view pattern, std::int32_t first,
                                   std::int32_t last) const {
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
    if (m_nCount >= kIndexThreshold) {
        return Index().Find(pattern, first, last);
    }
    // Most tokens are told apart by the length of their tag alone.
    const std::string_view text(m_text);
    for (std::int32_t i = first; i <= last; ++i) {
        const Span& span = m_spans[static_cast<std::size_t>(i)];
        const bool holds = span.soleTagLength != 0
                               ? span.soleTagLength == pattern.size() &&
                                     text.substr(span.offset, pattern.size()) == pattern
                               : TokenView(i).find(pattern) != std::string_view::npos;
        if (holds) {
            return i;
        }
    }
    return -1;
}

bool CTokenList::NextAggregate(std::string_view startTag, CTokenList& out) {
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
    out = CTokenList(*this, start, end);
    return true;
}

bool CTokenList::GetElementValue(std::string_view tag, std::string& out) const {
    const std::int32_t index = FindToken(tag, 0, -1);
    if (index == -1) {
        out.clear();
        return false;
    }
    // A token that begins with the tag, as nearly every one does, holds its
    // first occurrence there.
    const std::string_view token = TokenView(index);
    const bool leading = token.substr(0, tag.size()) == tag;
    out.assign(token.substr((leading ? 0 : token.find(tag)) + tag.size()));
    return true;
}
