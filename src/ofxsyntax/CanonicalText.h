#pragma once

#include <cstddef>
#include <string_view>

#include "ofxsyntax/TokenData.h"

// The canonical layout of a token chain: one tag per line, indented two
// blanks per depth, values as they were read, markup as written. SGML
// elements have no end tag (but an empty one is closed at once,
// "<NAME></NAME>"); XML elements always do.

inline constexpr std::size_t kIndentPerDepth = 2;

// Writes the line of one token through writer, which offers Indent(depth),
// Put(char), Put(literal) for the "</" of end tags, PutName(name),
// PutText(text) for values and markup (which may hold line feeds) and
// EndLine(). Names, values and markup lie in the parsed text.
template <typename Writer>
void WriteCanonicalLine(Writer& writer, bool xml, TokenKind kind, std::size_t depth, std::string_view name,
                        std::string_view value) {
    writer.Indent(depth);
    switch (kind) {
    case TokenKind::Markup: writer.PutText(name); break;
    case TokenKind::Open:
        writer.Put('<');
        writer.PutName(name);
        writer.Put('>');
        break;
    case TokenKind::Close:
        writer.Put("</");
        writer.PutName(name);
        writer.Put('>');
        break;
    case TokenKind::Element:
        writer.Put('<');
        writer.PutName(name);
        writer.Put('>');
        writer.PutText(value);
        if (xml || value.empty()) {
            writer.Put("</");
            writer.PutName(name);
            writer.Put('>');
        }
        break;
    }
    writer.EndLine();
}

// Writes a token chain out again in the canonical layout, lines ending in
// a line feed. Returns a zero-terminated text from the task allocator, or
// null when memory cannot be obtained; length receives its length.
char* GenerateCanonicalText(const SyntaxTokenList& tokens, std::size_t& length);
