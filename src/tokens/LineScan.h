#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The byte searches of the token list made straight from a source text,
// 16 bytes at a time where the processor has SSE2 (every x86-64 one), byte by
// byte elsewhere. Each may read past the bytes it searches, but never past
// the readable range of the text they lie in.
namespace LineScan {

// Where white space (space, tab, line feed, vertical tab, form feed, carriage
// return) at the end of [begin, end) begins; readableBegin is where the text
// begins.
const char* EndWithoutWhiteSpace(const char* begin, const char* end, const char* readableBegin);

// Where a piece's first carriage return or line feed stands (or its size),
// and its first ">" before that (or npos).
struct Shape {
    std::size_t lineBreak;
    std::size_t firstClosing;
};
Shape ShapeOf(std::string_view piece, const char* readableEnd);

// One bit for each byte of a block of 64 bytes, for "<", line breaks (carriage
// return, line feed), ">" and white space.
struct BlockMasks {
    std::uint64_t openings = 0;
    std::uint64_t breaks = 0;
    std::uint64_t closings = 0;
    std::uint64_t white = 0;
};
inline constexpr std::size_t kMaskedBlockBytes = 64;
BlockMasks MasksOf(const char* block);

// Calls line(piece, shape) for each short line from the piece that begins at
// at on: lines whose piece begins with a byte that is neither "<" nor white
// space and lies, with the "<" that end it and the byte after them, in the 64
// bytes from its start, as nearly every line of a statement does. Returns
// where the first piece that is not one begins, or where the text's last two
// blocks of 64 bytes begin to be needed.
//
// The text is looked at in blocks of 64 bytes, through masks computed once
// for each block, two blocks at a time, so that a line is found with a few
// shifts and bit searches instead of a search for each of its parts.
template <typename Line>
const char* ForEachShortLine(std::string_view text, const char* at, Line line) {
    constexpr std::size_t kBytes = kMaskedBlockBytes;
    const std::size_t blocks = text.size() / kBytes;
    std::size_t offset = static_cast<std::size_t>(at - text.data());
    std::size_t block = offset / kBytes;
    if (block + 1 >= blocks) {
        return at;
    }
    BlockMasks first = MasksOf(text.data() + block * kBytes);
    BlockMasks second = MasksOf(text.data() + (block + 1) * kBytes);
    while (true) {
        // A short line ends before the 64 bytes from its start do: the next
        // piece begins in this block or the next.
        if (offset / kBytes != block) {
            ++block;
            if (block + 1 >= blocks) {
                break;
            }
            first = second;
            second = MasksOf(text.data() + (block + 1) * kBytes);
        }
        const unsigned shift = static_cast<unsigned>(offset % kBytes);
        // The 64 bits from the piece's start; the second block's shift is
        // split in two so that neither is by 64.
        const auto window = [shift](std::uint64_t inFirst, std::uint64_t inSecond) {
            return (inFirst >> shift) | ((inSecond << 1) << (kBytes - 1 - shift));
        };
        const std::uint64_t openings = window(first.openings, second.openings);
        const std::uint64_t white = window(first.white, second.white);
        if (openings == 0 || ((openings | white) & 1) != 0) {
            break;
        }
        const unsigned pieceEnd = static_cast<unsigned>(__builtin_ctzll(openings));
        // Past the "<" that end the piece; ~ makes the bits shifted in ones.
        const unsigned next = pieceEnd + static_cast<unsigned>(__builtin_ctzll(~(openings >> pieceEnd)));
        if (next >= kBytes) {
            break;
        }
        // Not empty: the first byte is no white space.
        const std::uint64_t inPiece = ~white & ((std::uint64_t{1} << pieceEnd) - 1);
        const std::size_t size = kBytes - static_cast<std::size_t>(__builtin_clzll(inPiece));
        const std::uint64_t breaks = window(first.breaks, second.breaks) & ((std::uint64_t{1} << size) - 1);
        Shape shape;
        shape.lineBreak = breaks != 0 ? static_cast<std::size_t>(__builtin_ctzll(breaks)) : size;
        const std::uint64_t closings =
            window(first.closings, second.closings) & ((std::uint64_t{1} << shape.lineBreak) - 1);
        shape.firstClosing =
            closings != 0 ? static_cast<std::size_t>(__builtin_ctzll(closings)) : std::string_view::npos;
        line(std::string_view(text.data() + offset, size), shape);
        offset += next;
    }
    return text.data() + offset;
}

}  // namespace LineScan
