#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "parser/IOfxParser.h"

// The component's token chain: one token per tag, element or piece of markup,
// with what GenerateText needs to write it again.

enum class Dialect : std::uint8_t { Sgml, Xml };

enum class TokenKind : std::uint8_t {
    Markup,   // a processing instruction or comment, kept as written
    Open,     // an aggregate's start tag
    Close,    // an aggregate's end tag
    Element,  // an element with its value (possibly empty)
};

// One token: this header, then the name (or the whole markup text) and the
// value, without terminators.
struct TokenData {
    TokenKind kind;
    std::uint16_t depth;  // how many aggregates enclose the token
    std::uint32_t nameLength;
    std::uint32_t valueLength;

    std::string_view Name() const { return {Text(), nameLength}; }
    std::string_view Value() const { return {Text() + nameLength, valueLength}; }
    char* Text() { return reinterpret_cast<char*>(this + 1); }
    const char* Text() const { return reinterpret_cast<const char*>(this + 1); }

    // The bytes the token takes in its run, padded to keep the next aligned.
    static std::uint32_t Footprint(std::size_t nameLength, std::size_t valueLength) {
        const std::size_t bytes = sizeof(TokenData) + nameLength + valueLength;
        return static_cast<std::uint32_t>((bytes + alignof(TokenData) - 1) / alignof(TokenData) * alignof(TokenData));
    }
    std::uint32_t Footprint() const { return Footprint(nameLength, valueLength); }
};

// The data block of one TokenNode: a run of consecutive tokens packed one
// after the other, up to kTokenRunBytes (or one token alone when it is
// larger). Runs keep the allocations to one per 64 KB of tokens, not one per
// tag.
struct TokenRun {
    std::uint32_t used;  // bytes of tokens after this header

    TokenData* At(std::uint32_t offset) {
        return reinterpret_cast<TokenData*>(reinterpret_cast<char*>(this + 1) + offset);
    }
    const TokenData* At(std::uint32_t offset) const {
        return reinterpret_cast<const TokenData*>(reinterpret_cast<const char*>(this + 1) + offset);
    }
};

inline constexpr std::uint32_t kTokenRunBytes = 64 * 1024;

// The header handed out by ParseText: the interface's TokenList first, so a
// pointer to one is a pointer to the other.
struct SyntaxTokenList {
    TokenList list;
    Dialect dialect;
};
