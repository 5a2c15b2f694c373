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
// Calls line(piece, last) for every line, with the piece as a view of the
// text.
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

template <typename Line>
void ForEach(std::string_view text, Line line) {
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    const auto skipOpenings = [end](const char* from) {
        while (from < end && *from == '<') {
            ++from;
        }
        return from;
    };
    at = skipOpenings(at);
    bool first = true;
    while (at < end) {
        const void* opening = std::memchr(at, '<', static_cast<std::size_t>(end - at));
        const char* const pieceEnd = opening != nullptr ? static_cast<const char*>(opening) : end;
        std::string_view piece = Trim(std::string_view(at, static_cast<std::size_t>(pieceEnd - at)), text);
        at = skipOpenings(pieceEnd);
        if (first) {
            first = false;
            continue;
        }
        const bool last = at == end;
        if (last) {
            const std::size_t close = piece.rfind('>');
            if (close == std::string_view::npos) {
                return;
            }
            piece = piece.substr(0, close + 1);
        }
        line(piece, last);
    }
}

}  // namespace NormalizedLines
