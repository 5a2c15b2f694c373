#include "tokens/TokenList.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "io/ByteScan.h"
#include "io/LargeMemory.h"
#include "tokens/NormalizedLines.h"

namespace {

// A list made in batches is handed out after this many lines.
constexpr std::size_t kBatchLines = 4096;

// A pattern "<NAME>" whose inside holds neither "<" nor ">" occurs in a token
// exactly where a "<" of the token is followed by NAME and the next ">": a
// token whose only tag is another one does not hold it.
bool IsPlainTag(std::string_view pattern) {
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
[[gnu::noinline]] std::uint32_t TagsOfSearchText(std::string_view token, const char* readableEnd, TagDictionary& tags) {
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

}  // namespace

inline void CTokenList::AddToken(std::string_view text, std::size_t offset, std::size_t openings,
                                 std::size_t firstClosing, const char* readableEnd, TagDictionary& tags) {
    m_spans.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(text.size()),
                       TagOf(text, openings, firstClosing, readableEnd, tags)});
}

[[gnu::noinline]] void CTokenList::AddUncommonLine(std::string_view piece, std::size_t pieceAt, std::size_t lineBreak,
                                                   std::size_t firstClosing, TagDictionary& tags) {
    // A piece that lost white space at its start gets its "<" written over
    // the last of that white space, which no token holds, so that every line
    // is a span of the text; a text the list does not own is copied first.
    if (m_view[pieceAt - 1] != '<') {
        if (m_text == nullptr) {
            m_text = std::make_unique<std::string>(m_view);
            m_view = *m_text;
        }
        (*m_text)[pieceAt - 1] = '<';
    }
    const std::string_view all = m_view;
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

CTokenList CTokenList::FromSource(std::string source) { return FromSource(std::move(source), nullptr); }

CTokenList CTokenList::FromSource(std::string source, const Batch& batch) {
    return FromSource(std::move(source), &batch);
}

CTokenList CTokenList::FromSource(std::string_view source, const Batch& batch) {
    CTokenList list;
    list.m_view = source;
    Tokenize(list, &batch);
    return list;
}

CTokenList CTokenList::FromSource(std::string source, const Batch* batch) {
    CTokenList list;
    list.m_text = std::make_unique<std::string>(std::move(source));
    list.m_view = *list.m_text;
    Tokenize(list, batch);
    return list;
}

void CTokenList::Tokenize(CTokenList& list, const Batch* batch) {
    // The text as it was given: a copy the list may take of it holds the
    // same bytes at the same offsets.
    const std::string_view all = list.m_view;
    if (all.size() > UINT32_MAX) {
        throw std::bad_alloc();  // a text of 4 GiB is beyond any run
    }
    // Every line holds one "<" and its tokens are split at line breaks. A
    // list handed out in batches keeps only what its reader leaves, so it
    // grows as it goes.
    if (batch == nullptr) {
        ReserveLarge(list.m_spans, ByteScan::Count(all, '<', '\r', '\n') + 1);
    }
    auto tags = std::make_shared<TagDictionary>();
    list.m_tags = tags;
    const char* const allEnd = all.data() + all.size();
    std::size_t sinceBatch = 0;
    NormalizedLines::ForEach(all, [&](std::string_view piece, const ByteScan::LineShape& shape, bool /*last*/) {
        // Within the token, which begins with "<".
        const std::size_t firstClosing =
            shape.firstClosing == std::string_view::npos ? std::string_view::npos : shape.firstClosing + 1;
        const std::size_t pieceAt = static_cast<std::size_t>(piece.data() - all.data());
        // Nearly every line: the "<" before the piece and the piece, which
        // holds no line break.
        if (!piece.empty() && all[pieceAt - 1] == '<' && shape.lineBreak == piece.size()) {
            list.AddToken(all.substr(pieceAt - 1, piece.size() + 1), pieceAt - 1, 1, firstClosing, allEnd, *tags);
        } else {
            list.AddUncommonLine(piece, pieceAt, shape.lineBreak, firstClosing, *tags);
        }
        if (batch != nullptr && ++sinceBatch == kBatchLines) {
            sinceBatch = 0;
            list.HandOut(*batch, false);
        }
    });
    list.m_nCount = static_cast<std::int32_t>(list.m_spans.size());
    if (batch != nullptr) {
        list.HandOut(*batch, true);
    }
}

void CTokenList::HandOut(const Batch& batch, bool complete) {
    m_nCount = static_cast<std::int32_t>(m_spans.size());
    batch(*this, complete);
}

void CTokenList::DropFront(std::int32_t count) {
    m_spans.erase(m_spans.begin(), m_spans.begin() + count);
    m_nCount -= count;
    m_nPosition = std::max(m_nPosition - count, 0);
}

CTokenList::CTokenList(const CTokenList& other)
    : m_nPosition(other.m_nPosition),
      m_nCount(other.m_nCount),
      m_text(other.m_text ? std::make_unique<std::string>(*other.m_text) : nullptr),
      m_view(m_text ? std::string_view(*m_text) : other.m_view),
      m_spans(other.m_spans),
      m_tags(other.m_tags) {}

CTokenList::CTokenList(CTokenList&& other) noexcept
    : m_nPosition(other.m_nPosition),
      m_nCount(other.m_nCount),
      m_text(std::move(other.m_text)),
      m_view(other.m_view),
      m_spans(std::move(other.m_spans)),
      m_tags(std::move(other.m_tags)) {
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
        m_view = other.m_view;
        m_spans = std::move(other.m_spans);
        m_tags = std::move(other.m_tags);
        other.Clear();
    }
    return *this;
}

CTokenList::~CTokenList() = default;

void CTokenList::Clear() {
    m_nPosition = 0;
    m_nCount = 0;
    m_text.reset();
    m_view = {};
    m_spans.clear();
    m_tags.reset();
}

std::string CTokenList::GetToken(std::int32_t index) const { return std::string(TokenView(index)); }

std::string_view CTokenList::TokenView(std::int32_t index) const {
    const Span& span = m_spans[static_cast<std::size_t>(index)];
    return m_view.substr(span.offset, span.length);
}

bool CTokenList::SetPosition(std::int32_t index) {
    if (index < 0 || index > m_nCount - 1) {
        return false;
    }
    m_nPosition = index;
    return true;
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
    if (!IsPlainTag(pattern)) {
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
    // Token by token, comparing numbers: the builder searches only the
    // aggregate it reads, so reading a file stays linear in its size.
    for (std::int32_t i = first; i <= last; ++i) {
        const std::uint32_t held = m_spans[static_cast<std::size_t>(i)].tag;
        if (held == tag ||
            (held == TagDictionary::kSearchText && TokenView(i).find(pattern) != std::string_view::npos)) {
            return i;
        }
    }
    return -1;
}

bool CTokenList::NextAggregate(std::string_view startTag, TokenRange& out) {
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
    out = TokenRange(*this, start, end);
    return true;
}

bool CTokenList::GetElementValue(std::string_view tag, std::string& out) const {
    std::string_view value;
    const bool found = TokenRange(*this, 0, m_nCount - 1).GetElementValue(tag, value);
    out.assign(value);
    return found;
}

std::unique_ptr<const std::string> CTokenList::TakeText() {
    std::unique_ptr<const std::string> text = std::move(m_text);
    Clear();
    return text;
}

TokenRange::TokenRange(const CTokenList& list, std::int32_t first, std::int32_t last)
    : m_list(&list), m_first(first), m_last(last) {}

std::size_t TokenRange::TextOffset() const {
    return m_list != nullptr && m_first <= m_last ? m_list->m_spans[static_cast<std::size_t>(m_first)].offset : 0;
}

bool TokenRange::GetElementValue(std::string_view tag, std::string_view& out) const {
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
