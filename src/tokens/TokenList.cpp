#include "tokens/TokenList.h"

#include <algorithm>
#include <unordered_map>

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
    const std::string_view inside = pattern.substr(1, pattern.size() - 2);
    return inside.find_first_of("<>") == std::string_view::npos;
}

}  // namespace

// For every tag text "<...>" occurring in the list, the indexes of the tokens
// holding it, in ascending order.
class CTokenList::TagIndex {
public:
    explicit TagIndex(const CTokenList& list) {
        for (std::int32_t i = 0; i < list.m_nCount; ++i) {
            const std::string_view token = list.TokenView(i);
            std::size_t open = token.find('<');
            while (open != std::string_view::npos) {
                const std::size_t close = token.find_first_of("<>", open + 1);
                if (close == std::string_view::npos) {
                    break;
                }
                if (token[close] == '>') {
                    std::vector<std::int32_t>& hits = m_tokens[token.substr(open, close - open + 1)];
                    if (hits.empty() || hits.back() != i) {
                        hits.push_back(i);
                    }
                    open = token.find('<', close + 1);
                } else {
                    open = close;
                }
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

CTokenList::CTokenList(std::string_view text, std::string_view delimiters) {
    m_text.reserve(text.size());
    std::size_t start = text.find_first_not_of(delimiters);
    while (start != std::string_view::npos) {
        const std::size_t end = text.find_first_of(delimiters, start);
        const std::size_t length = (end == std::string_view::npos ? text.size() : end) - start;
        Append(text.substr(start, length));
        if (end == std::string_view::npos) {
            break;
        }
        start = text.find_first_not_of(delimiters, end);
    }
    m_text.shrink_to_fit();
}

CTokenList::CTokenList(const CTokenList& source, std::int32_t first, std::int32_t last) {
    const Span& begin = source.m_spans[static_cast<std::size_t>(first)];
    const Span& end = source.m_spans[static_cast<std::size_t>(last)];
    m_text.assign(source.m_text, begin.offset, end.offset + end.length - begin.offset);
    m_spans.reserve(static_cast<std::size_t>(last - first + 1));
    for (std::int32_t i = first; i <= last; ++i) {
        const Span& span = source.m_spans[static_cast<std::size_t>(i)];
        m_spans.push_back({span.offset - begin.offset, span.length});
    }
    m_nCount = static_cast<std::int32_t>(m_spans.size());
}

CTokenList::CTokenList(const CTokenList& other)
    : m_nPosition(other.m_nPosition), m_nCount(other.m_nCount), m_text(other.m_text),
      m_spans(other.m_spans) {}

CTokenList::CTokenList(CTokenList&& other) noexcept
    : m_nPosition(other.m_nPosition), m_nCount(other.m_nCount), m_text(std::move(other.m_text)),
      m_spans(std::move(other.m_spans)), m_index(std::move(other.m_index)) {
    other.m_nPosition = 0;
    other.m_nCount = 0;
    other.m_text.clear();
    other.m_spans.clear();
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
        m_index = std::move(other.m_index);
        other.m_nPosition = 0;
        other.m_nCount = 0;
        other.m_text.clear();
        other.m_spans.clear();
    }
    return *this;
}

CTokenList::~CTokenList() = default;

void CTokenList::Append(std::string_view token) {
    m_spans.push_back({m_text.size(), token.size()});
    m_text.append(token);
    m_nCount = static_cast<std::int32_t>(m_spans.size());
}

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
    if (m_nCount >= kIndexThreshold && IsIndexableTag(pattern)) {
        return Index().Find(pattern, first, last);
    }
    for (std::int32_t i = first; i <= last; ++i) {
        if (TokenView(i).find(pattern) != std::string_view::npos) {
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
    const std::string_view token = TokenView(index);
    out.assign(token.substr(token.find(tag) + tag.size()));
    return true;
}
