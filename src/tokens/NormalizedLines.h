#pragma once

#include <cstring>
#include <string_view>

#include "tokens/LineScan.h"

// The rule of NormalizeSource, shared by it and by the token list that is
// made straight from a source text (CTokenList::FromSource).
//
// Pieces are the maximal runs of characters other than "<", with the white
// space at both ends removed. The first piece, the file's first tag
// (normally the root), is dropped; every other becomes the line "<" + piece,
// and the last is cut after its last ">", or dropped when it has none.
// Calls line(piece, shape, last) for every line, with the piece as a view of
// the text.
namespace NormalizedLines {

inline bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Without the white space at both ends. The start is a hand loop, since it
// rarely has any; the end, which mostly has a line break and an indentation,
// is searched many bytes at a time. text is the whole text the piece lies in.
inline std::string_view Trim(std::string_view piece, std::string_view text) {
    std::size_t first = 0;
    while (first < piece.size() && IsWhiteSpace(piece[first])) {
        ++first;
    }
    const char* const begin = piece.data() + first;
    const char* const end = LineScan::EndWithoutWhiteSpace(begin, piece.data() + piece.size(), text.data());
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

inline const char* SkipOpenings(const char* from, const char* end) {
    while (from < end && *from == '<') {
        ++from;
    }
    return from;
}

// The piece that begins at at, trimmed, and where the next one begins.
struct Piece {
    std::string_view text;
    const char* next;
};
inline Piece NextPiece(const char* at, std::string_view text) {
    const char* const end = text.data() + text.size();
    const void* opening = std::memchr(at, '<', static_cast<std::size_t>(end - at));
    const char* const pieceEnd = opening != nullptr ? static_cast<const char*>(opening) : end;
    return {Trim(std::string_view(at, static_cast<std::size_t>(pieceEnd - at)), text), SkipOpenings(pieceEnd, end)};
}

// Short lines, nearly all of a statement, are found through the bit masks of
// LineScan::ForEachShortLine; the others piece by piece. line(piece, shape,
// last) also gets the piece's shape (LineScan::ShapeOf).
template <typename Line>
void ForEach(std::string_view text, Line line) {
    const char* const end = text.data() + text.size();
    const char* at = SkipOpenings(text.data(), end);
    if (at < end) {
        at = NextPiece(at, text).next;  // the first piece, dropped
    }
    while (at < end) {
        at = LineScan::ForEachShortLine(
            text, at, [&line](std::string_view piece, const LineScan::Shape& shape) { line(piece, shape, false); });
        Piece piece = NextPiece(at, text);
        at = piece.next;
        const bool last = at == end;
        if (last) {
            const std::size_t close = piece.text.rfind('>');
            if (close == std::string_view::npos) {
                return;
            }
            piece.text = piece.text.substr(0, close + 1);
        }
        line(piece.text, LineScan::ShapeOf(piece.text, end), last);
    }
}

}  // namespace NormalizedLines
