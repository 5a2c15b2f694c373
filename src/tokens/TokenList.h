#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A text split into tokens, with a current position and the searches the
// record builder reads aggregates and elements with. Tags are found by plain,
// case-sensitive substring search that includes the angle brackets.
//
// The tokens are spans of the one text the list owns, each knowing the tag it
// begins with when that is its only tag, so that a search for a tag ("<NAME>"
// or "</NAME>") compares lengths before bytes. On a large list such searches
// go through an index of every tag occurrence, built on first use, so that
// reading every aggregate of a large file stays linear.
class CTokenList {
public:
    CTokenList();
    CTokenList(std::string text, std::string_view delimiters);
    CTokenList(const CTokenList& source, std::int32_t first, std::int32_t last);
    CTokenList(const CTokenList& other);
    CTokenList(CTokenList&& other) noexcept;
    CTokenList& operator=(const CTokenList& other);
    CTokenList& operator=(CTokenList&& other) noexcept;
    ~CTokenList();

    std::string GetToken(std::int32_t index) const;
    std::string_view TokenView(std::int32_t index) const;
    bool SetPosition(std::int32_t index);
    std::int32_t FindToken(std::string_view pattern, std::int32_t first, std::int32_t last) const;
    bool NextAggregate(std::string_view startTag, CTokenList& out);
    bool GetElementValue(std::string_view tag, std::string& out) const;

    std::int32_t m_nPosition = 0;
    std::int32_t m_nCount = 0;

private:
    class TagIndex;

    struct Span {
        std::size_t offset;
        std::uint32_t length;
        std::uint32_t soleTagLength;  // of the tag the token begins with, when it is its only "<"
    };

    const TagIndex& Index() const;

    std::string m_text;
    std::vector<Span> m_spans;
    mutable std::unique_ptr<TagIndex> m_index;
};
