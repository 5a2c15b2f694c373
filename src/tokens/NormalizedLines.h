#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "io/ByteScan.h"

// The lines of the normalised source text, found in the source itself by the
// token list that is made straight from it (CTokenList::FromSource); the
// tests hold the plain normaliser (NormalizeSource) they are checked against.
//
// Pieces are the maximal runs of characters other than "<", with the white
// space at both ends removed. What the parser stage skips is skipped: a
// comment, from "<!--" to the end of its "-->" whatever it holds, with the
// text after it up to the next "<" (without its "-->", the piece alone), and
// a processing instruction ("<?") in the body, after the first piece that is
// neither one nor a declaration ("<!"). The first piece left, the file's
// first tag (normally the root, or an XML declaration), is dropped; every
// other becomes the line "<" + piece, and the last, when only "<" follow
// it, is cut after its last ">", or dropped when it has none.
// Calls line(piece, shape, last) for every line, with the piece as a view of
// the text.
namespace NormalizedLines {

// Without the white space at both ends. The start is a hand loop, since it
// rarely has any; the end, which mostly has a line break and an indentation,
// is searched many bytes at a time. text is the whole text the piece lies in.
inline std::string_view Trim(std::string_view piece, std::string_view text) {
    std::size_t first = 0;
    while (first < piece.size() && ByteScan::IsWhiteSpace(piece[first])) {
        ++first;
    }
    const char* const begin = piece.data() + first;
    const char* const end = ByteScan::EndWithoutWhiteSpace(begin, piece.data() + piece.size(), text.data());
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

inline const char* SkipOpenings(const char* from, const char* end) {
    while (from < end && *from == '<') {
        ++from;
    }
    return from;
}

// Whether the piece at at, just past its "<", begins a comment.
inline bool OpensComment(const char* at, const char* end) {
    return end - at >= 3 && at[0] == '!' && at[1] == '-' && at[2] == '-';
}

// Where the next piece begins after the comment that begins at at.
inline const char* SkipComment(const char* at, std::string_view text) {
    const char* const end = text.data() + text.size();
    const std::size_t close = std::string_view(at + 3, static_cast<std::size_t>(end - at - 3)).find("-->");
    const char* const after = close == std::string_view::npos ? at : at + 3 + close + 3;
    const void* opening = std::memchr(after, '<', static_cast<std::size_t>(end - after));
    return opening != nullptr ? SkipOpenings(static_cast<const char*>(opening), end) : end;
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

// Calls line(piece, shape) for each short line from the piece that begins at
// at on: lines whose piece begins with a byte that is neither "<", "!", "?"
// nor white space and lies, with the "<" that end it and the byte after them, in the 64
// bytes from its start, as nearly every line of a statement does. Returns
// where the first piece that is not one begins, or where the text's last two
// blocks of 64 bytes begin to be needed.
//
// The text is looked at in blocks of 64 bytes, through masks computed once
// for each block, two blocks at a time, so that a line is found with a few
// shifts and bit searches instead of a search for each of its parts.
template <typename Line>
const char* ForEachShortLine(std::string_view text, const char* at, Line line) {
    constexpr std::size_t kBytes = ByteScan::kMaskedBlockBytes;
    const std::size_t blocks = text.size() / kBytes;
    std::size_t offset = static_cast<std::size_t>(at - text.data());
    std::size_t block = offset / kBytes;
    if (block + 1 >= blocks) {
        return at;
    }
    ByteScan::BlockMasks first = ByteScan::MasksOf(text.data() + block * kBytes);
    ByteScan::BlockMasks second = ByteScan::MasksOf(text.data() + (block + 1) * kBytes);
    while (true) {
        // A short line ends before the 64 bytes from its start do: the next
        // piece begins in this block or the next.
        if (offset / kBytes != block) {
            ++block;
            if (block + 1 >= blocks) {
                break;
            }
            first = second;
            second = ByteScan::MasksOf(text.data() + (block + 1) * kBytes);
        }
        const unsigned shift = static_cast<unsigned>(offset % kBytes);
        // The 64 bits from the piece's start; the second block's shift is
        // split in two so that neither is by 64.
        const auto window = [shift](std::uint64_t inFirst, std::uint64_t inSecond) {
            return (inFirst >> shift) | ((inSecond << 1) << (kBytes - 1 - shift));
        };
        const std::uint64_t openings = window(first.openings, second.openings);
        const std::uint64_t white = window(first.white, second.white);
        if (openings == 0 || ((openings | white) & 1) != 0 || text[offset] == '!' || text[offset] == '?') {
            break;
        }
        const unsigned pieceEnd = static_cast<unsigned>(std::countr_zero(openings));
        // Past the "<" that end the piece; ~ makes the bits shifted in ones.
        const unsigned next = pieceEnd + static_cast<unsigned>(std::countr_zero(~(openings >> pieceEnd)));
        if (next >= kBytes) {
            break;
        }
        // Not empty: the first byte is no white space.
        const std::uint64_t inPiece = ~white & ((std::uint64_t{1} << pieceEnd) - 1);
        const std::size_t size = kBytes - static_cast<std::size_t>(std::countl_zero(inPiece));
        const std::uint64_t breaks = window(first.breaks, second.breaks) & ((std::uint64_t{1} << size) - 1);
        ByteScan::LineShape shape;
        shape.lineBreak = breaks != 0 ? static_cast<std::size_t>(std::countr_zero(breaks)) : size;
        const std::uint64_t closings =
            window(first.closings, second.closings) & ((std::uint64_t{1} << shape.lineBreak) - 1);
        shape.firstClosing =
            closings != 0 ? static_cast<std::size_t>(std::countr_zero(closings)) : std::string_view::npos;
        line(std::string_view(text.data() + offset, size), shape);
        offset += next;
    }
    return text.data() + offset;
}

// Short lines, nearly all of a statement, are found through the bit masks of
// ForEachShortLine; the others piece by piece. line(piece, shape, last) also
// gets the piece's shape (ByteScan::ShapeOf).
template <typename Line>
void ForEach(std::string_view text, Line line) {
    const char* const end = text.data() + text.size();
    const char* at = SkipOpenings(text.data(), end);
    while (at < end && OpensComment(at, end)) {
        at = SkipComment(at, text);
    }
    // Past the first piece that is no instruction or declaration.
    bool inBody = false;
    if (at < end) {
        inBody = *at != '?' && *at != '!';
        at = NextPiece(at, text).next;  // the first piece, dropped
    }
    while (at < end) {
        const char* const from = at;
        at = ForEachShortLine(
            text, at, [&line](std::string_view piece, const ByteScan::LineShape& shape) { line(piece, shape, false); });
        inBody = inBody || at != from;
        if (at == end) {
            break;
        }
        if (*at == '!' && OpensComment(at, end)) {
            at = SkipComment(at, text);
            continue;
        }
        if (*at == '?' && inBody) {
            at = NextPiece(at, text).next;
            continue;
        }
        inBody = inBody || (*at != '?' && *at != '!');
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
        line(piece.text, ByteScan::ShapeOf(piece.text, end), last);
    }
}

}  // namespace NormalizedLines
