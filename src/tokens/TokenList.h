#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tokens/TagDictionary.h"

class TokenRange;

// A text split into tokens, with a current position and the searches the
// record builder reads aggregates and elements with. Tags are found by plain,
// case-sensitive substring search that includes the angle brackets.
//
// The tokens are spans of the one text the list owns. Every tag text in the
// list has a number, and each token knows the number of the tag it begins
// with when that is its only tag, as in every normalised line "<NAME>value",
// so that a search for a tag ("<NAME>" or "</NAME>") compares numbers. A
// search goes token by token; the records are read each from the range of
// its own aggregate (TokenRange), so reading a whole file stays linear.
//
// A run makes its list with FromSource. The tests check it against the plain
// tokenizer and normaliser of tests/support/ReferenceTokens.h, which fill a
// list through the friend ReferenceTokenizer.
class CTokenList {
public:
    CTokenList();
    // The list that splitting the normalised source text (the reference
    // NormalizeSource) at line breaks gives, made straight from the source:
    // the tokens are spans of the source, so the normalised text is never
    // written.
    static CTokenList FromSource(std::string source);
    // The same list, handed to batch(list, false) every few thousand lines
    // as it grows and to batch(list, true) once complete. Views of its
    // tokens stay valid as it grows. The list returned holds what the
    // batches left of it.
    using Batch = std::function<void(CTokenList& list, bool complete)>;
    static CTokenList FromSource(std::string source, const Batch& batch);
    // The same list over a text it does not own, which must outlive the
    // list and every view of its tokens and is never written: a line whose
    // "<" lost the white space after it is made in a copy of the text,
    // taken the first time one comes.
    static CTokenList FromSource(std::string_view source, const Batch& batch);
    CTokenList(const CTokenList& other);
    CTokenList(CTokenList&& other) noexcept;
    CTokenList& operator=(const CTokenList& other);
    CTokenList& operator=(CTokenList&& other) noexcept;
    ~CTokenList();

    std::string GetToken(std::int32_t index) const;
    std::string_view TokenView(std::int32_t index) const;
    bool SetPosition(std::int32_t index);
    std::int32_t FindToken(std::string_view pattern, std::int32_t first, std::int32_t last) const;
    // The next aggregate from the position on: from the first token holding
    // startTag to the first after it holding its end tag. The position
    // moves past it, or onto the last token when the aggregate ends the list.
    bool NextAggregate(std::string_view startTag, TokenRange& out);
    bool GetElementValue(std::string_view tag, std::string& out) const;
    // The text the tokens are spans of: the list's own, or the one it was
    // made over.
    std::string_view Text() const { return m_view; }
    // Hands over the text the list owns (none when it was made over another
    // and needed no copy of it) and leaves the list empty. Views of the
    // tokens stay valid for as long as the text lives.
    std::unique_ptr<const std::string> TakeText();

    std::int32_t m_nPosition = 0;
    std::int32_t m_nCount = 0;

private:
    friend class TokenRange;
    friend class AggregateScan;
    friend struct ReferenceTokenizer;

    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
        std::uint32_t tag;  // the token's only tag, or TagDictionary::kNoTag or kSearchText
    };

    static CTokenList FromSource(std::string source, const Batch* batch);
    static void Tokenize(CTokenList& list, const Batch* batch);
    void HandOut(const Batch& batch, bool complete);
    // Removes the first count tokens; those after them move up by count.
    void DropFront(std::int32_t count);
    // The bytes from the token on may be read up to readableEnd.
    void AddToken(std::string_view text, std::size_t offset, std::size_t openings, std::size_t firstClosing,
                  const char* readableEnd, TagDictionary& tags);
    // A line of FromSource that holds a line break, or whose piece is not
    // preceded by its "<" in the source (it lost white space at its start).
    void AddUncommonLine(std::string_view piece, std::size_t pieceAt, std::size_t lineBreak, std::size_t firstClosing,
                         TagDictionary& tags);
    void Clear();

    std::unique_ptr<std::string> m_text;  // null when the list views a text it does not own
    std::string_view m_view;              // the text the spans are of: *m_text, or the one not owned
    std::vector<Span> m_spans;
    std::shared_ptr<const TagDictionary> m_tags;  // shared with copies of the list
};

// The tokens first to last of a list, as NextAggregate finds an aggregate:
// read where they stand, for as long as the list is unchanged.
class TokenRange {
public:
    TokenRange() = default;
    TokenRange(const CTokenList& list, std::int32_t first, std::int32_t last);

    std::int32_t First() const { return m_first; }
    std::int32_t Last() const { return m_last; }
    // Where the first token, which holds the aggregate's start tag, begins
    // in the list's text.
    std::size_t TextOffset() const;
    // As GetElementValue of a list of these tokens; the value is a view of
    // the list's text.
    bool GetElementValue(std::string_view tag, std::string_view& out) const;

private:
    const CTokenList* m_list = nullptr;
    std::int32_t m_first = 0;
    std::int32_t m_last = -1;
};
