#include "tokens/TokenList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

#include "io/LargeMemory.h"
#include "tokens/ByteCount.h"
#include "tokens/LineScan.h"
#include "tokens/NormalizedLines.h"

namespace {

// Ranges shorter than this are searched token by token; on longer ones the
// index answers at once.
constexpr std::int32_t kIndexThreshold = 256;

// A list made in batches is handed out after this many lines.
constexpr std::size_t kBatchLines = 4096;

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

// kSearchText when the token holds any tag text, each of its tags getting a
// number, or kNoTag. Never inlined: kept out of TagOf, which is inlined into
// the tokenizers' loops, for the rare tokens that need it.
[[gnu::noinline]] std::uint32_t TagsOfSearchText(std::string_view token, const char* readableEnd,
                                                 TagDictionary& tags) {
    std::uint32_t found = TagDictionary::kNoTag;
    ForEachTag(token, [&](std::string_view tag) {
        tags.Intern(tag, readableEnd);
        found = TagDictionary::kSearchText;
    });
    return found;
}

// The number of the tag a token begins with when that tag is the only "<" of
// the token, as in every normalised line; otherwise as TagsOfSearchText. The
// tokenizer counts the "<" and finds the first ">" on its way. The bytes from
// the token on may be read up to readableEnd.
std::uint32_t TagOf(std::string_view token, std::size_t openings, std::size_t firstClosing, const char* readableEnd,
                    TagDictionary& tags) {
    if (openings == 0) {
        return TagDictionary::kNoTag;
    }
    if (openings == 1 && token[0] == '<' && firstClosing != std::string_view::npos) {
        return tags.Intern(token.substr(0, firstClosing + 1), readableEnd);
    }
    return TagsOfSearchText(token, readableEnd, tags);
}

// What the tokenizer sees in a byte.
enum class ByteClass : std::uint8_t { Plain, Delimiter, Opening, Closing };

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
        m_last.assign(m_starts.begin(), m_starts.end() - 1);
    }

    std::int32_t Find(std::uint32_t tag, std::int32_t first, std::int32_t last) const {
        const std::uint32_t begin = m_starts[tag];
        const std::uint32_t end = m_starts[tag + 1];
        // The builder reads aggregates in file order, so the answer is mostly
        // the last one of the tag or the next: tried before a binary search.
        std::uint32_t hit = m_last[tag];
        if (hit < end && m_tokens[hit] < first) {
            ++hit;
        }
        if (hit > end || (hit < end && m_tokens[hit] < first) || (hit > begin && m_tokens[hit - 1] >= first)) {
            hit = static_cast<std::uint32_t>(
                std::lower_bound(m_tokens.begin() + begin, m_tokens.begin() + end, first) - m_tokens.begin());
        }
        m_last[tag] = hit;
        return hit != end && m_tokens[hit] <= last ? m_tokens[hit] : -1;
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
    mutable std::vector<std::uint32_t> m_last;  // of every tag, where in m_tokens the last search ended
};

inline void CTokenList::AddToken(std::string_view text, std::size_t offset, std::size_t openings,
                                 std::size_t firstClosing, const char* readableEnd, TagDictionary& tags) {
    m_spans.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(text.size()),
                       TagOf(text, openings, firstClosing, readableEnd, tags)});
}

[[gnu::noinline]] void CTokenList::AddUncommonLine(std::string_view piece, std::size_t lineBreak,
                                                   std::size_t firstClosing, TagDictionary& tags) {
    const std::string_view all(*m_text);
    const std::size_t pieceAt = static_cast<std::size_t>(piece.data() - all.data());
    // A piece that lost white space at its start gets its "<" written over
    // the last of that white space, which no token holds, so that every line
    // is a span of the text.
    (*m_text)[pieceAt - 1] = '<';
    AddToken(all.substr(pieceAt - 1, lineBreak + 1), pieceAt - 1, 1, firstClosing, all.data() + all.size(), tags);
    // What follows a line break inside the value: tokens without a tag.
    for (std::size_t at = lineBreak; at < piece.size();) {
        while (at < piece.size() && (piece[at] == '\r' || piece[at] == '\n')) {
            ++at;
        }
        const std::size_t start = at;
        while (at < piece.size() && piece[at] != '\r' && piece[at] != '\n') {
            ++at;
        }
        if (at > start) {
            AddToken(piece.substr(start, at - start), pieceAt + start, 0, std::string_view::npos,
                     all.data() + all.size(), tags);
        }
    }
}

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
    std::array<ByteClass, 256> classOf{};
    classOf[static_cast<unsigned char>('<')] = ByteClass::Opening;
    classOf[static_cast<unsigned char>('>')] = ByteClass::Closing;
    for (const char delimiter : delimiters) {
        isDelimiter[static_cast<unsigned char>(delimiter)] = true;
        classOf[static_cast<unsigned char>(delimiter)] = ByteClass::Delimiter;
    }
    const auto classAt = [&](std::size_t at) { return classOf[static_cast<unsigned char>(all[at])]; };
    // Tokens are separated by delimiters, so there is at most one more token
    // than delimiter bytes; reserving that touches no memory it does not use.
    ReserveLarge(m_spans, DelimiterBytes(all, isDelimiter) + 1);
    auto tags = std::make_shared<TagDictionary>();
    std::size_t at = 0;
    while (at < all.size()) {
        while (at < all.size() && classAt(at) == ByteClass::Delimiter) {
            ++at;
        }
        const std::size_t start = at;
        std::size_t openings = 0;
        std::size_t firstClosing = std::string_view::npos;
        for (; at < all.size(); ++at) {
            const ByteClass byteClass = classAt(at);
            if (byteClass == ByteClass::Plain) {
                continue;
            }
            if (byteClass == ByteClass::Delimiter) {
                break;
            }
            if (byteClass == ByteClass::Opening) {
                ++openings;
            } else if (firstClosing == std::string_view::npos) {
                firstClosing = at - start;
            }
        }
        if (at > start) {
            AddToken(all.substr(start, at - start), start, openings, firstClosing, all.data() + all.size(), *tags);
        }
    }
    m_tags = std::move(tags);
    m_nCount = static_cast<std::int32_t>(m_spans.size());
}

CTokenList CTokenList::FromSource(std::string source) { return FromSource(std::move(source), nullptr); }

CTokenList CTokenList::FromSource(std::string source, const Batch& batch) { return FromSource(std::move(source), &batch); }

CTokenList CTokenList::FromSource(std::string source, const Batch* batch) {
    CTokenList list;
    list.m_text = std::make_unique<std::string>(std::move(source));
    const std::string_view all(*list.m_text);
    if (all.size() > UINT32_MAX) {
        throw std::bad_alloc();  // a text of 4 GiB is beyond any run
    }
    // Every line holds one "<" and its tokens are split at line breaks. A
    // list handed out in batches keeps only what its reader leaves, so it
    // grows as it goes.
    if (batch == nullptr) {
        ReserveLarge(list.m_spans, ByteCount(all, '<', '\r', '\n') + 1);
    }
    auto tags = std::make_shared<TagDictionary>();
    list.m_tags = tags;
    list.m_growing = batch != nullptr;
    const char* const allEnd = all.data() + all.size();
    std::size_t sinceBatch = 0;
    NormalizedLines::ForEach(all, [&](std::string_view piece, const LineScan::Shape& shape, bool /*last*/) {
        // Within the token, which begins with "<".
        const std::size_t firstClosing =
            shape.firstClosing == std::string_view::npos ? std::string_view::npos : shape.firstClosing + 1;
        const std::size_t pieceAt = static_cast<std::size_t>(piece.data() - all.data());
        // Nearly every line: the "<" before the piece and the piece, which
        // holds no line break.
        if (!piece.empty() && all[pieceAt - 1] == '<' && shape.lineBreak == piece.size()) {
            list.AddToken(all.substr(pieceAt - 1, piece.size() + 1), pieceAt - 1, 1, firstClosing, allEnd, *tags);
        } else {
            list.AddUncommonLine(piece, shape.lineBreak, firstClosing, *tags);
        }
        if (batch != nullptr && ++sinceBatch == kBatchLines) {
            sinceBatch = 0;
            list.HandOut(*batch, false);
        }
    });
    list.m_nCount = static_cast<std::int32_t>(list.m_spans.size());
    if (batch != nullptr) {
        list.HandOut(*batch, true);
        list.m_growing = false;
    }
    return list;
}

void CTokenList::HandOut(const Batch& batch, bool complete) {
    m_nCount = static_cast<std::int32_t>(m_spans.size());
    batch(*this, complete);
}

void CTokenList::DropFront(std::int32_t count) {
    m_spans.erase(m_spans.begin(), m_spans.begin() + count);
    m_nCount -= count;
    m_nPosition = std::max(m_nPosition - count, 0);
    m_index.reset();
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
    // A list still growing is searched token by token: an index would be
    // made anew after every batch.
    if (!m_growing && last - first + 1 >= kIndexThreshold) {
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

std::size_t CTokenRange::TextOffset() const {
    return m_list != nullptr && m_first <= m_last ? m_list->m_spans[static_cast<std::size_t>(m_first)].offset : 0;
}

bool CTokenRange::GetElementValue(std::string_view tag, std::string_view& out) const {
    const std::int32_t index = m_list != nullptr && m_first <= m_last ? m_list->FindToken(tag, m_first, m_last) : -1;
    if (index == -1) {
        out = {};
        return false;
    }
    // A token that begins with the tag, as nearly every one does, holds its
    // first occurrence there.
    const std::string_view token = m_list->TokenView(index);
    // A token whose only "<" is its first byte holds a tag there and
    // nowhere else.
    const bool leading = (m_list->m_spans[static_cast<std::size_t>(index)].tag >= TagDictionary::kFirstTag &&
                          !tag.empty() && tag[0] == '<') ||
                         token.substr(0, tag.size()) == tag;
    out = token.substr((leading ? 0 : token.find(tag)) + tag.size());
    return true;
}
