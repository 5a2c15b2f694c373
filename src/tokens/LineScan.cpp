/*
 * Finds line ends, ">" and white space in source text, comparing 16 bytes at once under SSE2 and
 * turning each comparison into a bit mask, bit 0 for the lowest address. EndWithoutWhiteSpace and
 * ShapeOf load whole blocks while the readable range allows it, discard hits outside the searched
 * bytes, and leave the rest to a byte loop that gives the same answer. MasksOf returns the raw
 * masks of a 64-byte block for callers that do their own bit searches. Nothing here keeps state
 * between calls.
 */
#include "tokens/LineScan.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace LineScan {

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

#if !defined(__SSE2__)
std::uint64_t BitIf(bool set, std::size_t at) { return std::uint64_t{set} << at; }
#endif

#if defined(__SSE2__)
constexpr std::size_t kBlock = 16;

__m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

unsigned Bits(__m128i block, char byte) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(byte))));
}

// One bit for each byte of the block that is white space.
unsigned WhiteSpaceBits(__m128i block) {
    // The subtraction wraps, so bytes below tab become large unsigned values: 8 gives 255 and
    // fails the test against 4, while carriage return, 13, gives 4 and passes.
    const __m128i fromTab = _mm_sub_epi8(block, _mm_set1_epi8('\t'));
    // Tab to carriage return are the five bytes from tab on.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(fromTab, _mm_set1_epi8(4)), fromTab);
    const __m128i space = _mm_cmpeq_epi8(block, _mm_set1_epi8(' '));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, space)));
}
#endif

}  // namespace

const char* EndWithoutWhiteSpace(const char* begin, const char* end, [[maybe_unused]] const char* readableBegin) {
#if defined(__SSE2__)
    // The block may begin before begin, but not before readableBegin.
    while (end - begin >= 1 && end - readableBegin >= static_cast<std::ptrdiff_t>(kBlock)) {
        const unsigned other = ~WhiteSpaceBits(Load(end - kBlock)) & 0xFFFFu;
        if (other != 0) {
            // The last byte that is no white space, in the block that ends at end.
            const char* const last = end - kBlock + (31 - __builtin_clz(other));
            return last < begin ? begin : last + 1;
        }
        end -= kBlock;
    }
    // The last step back can pass begin when everything was white space.
    if (end < begin) {
        return begin;
    }
#endif
    while (end > begin && IsWhiteSpace(end[-1])) {
        --end;
    }
    return end;
}

Shape ShapeOf(std::string_view piece, [[maybe_unused]] const char* readableEnd) {
    Shape shape{0, std::string_view::npos};
#if defined(__SSE2__)
    const auto readable = [&](std::size_t at) {
        return readableEnd - (piece.data() + at) >= static_cast<std::ptrdiff_t>(kBlock);
    };
    while (shape.lineBreak < piece.size() && readable(shape.lineBreak)) {
        const __m128i block = Load(piece.data() + shape.lineBreak);
        unsigned breaks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_cmpeq_epi8(block, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\n')))));
        unsigned closings = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('>'))));
        const std::size_t left = piece.size() - shape.lineBreak;
        // The block reaches past the piece here, so hits beyond its end are masked off; left is 1
        // to 15.
        if (left < kBlock) {
            const unsigned inside = (1u << left) - 1;
            breaks &= inside;
            closings &= inside;
        }
        // Only a ">" before the line break counts.
        if (breaks != 0) {
            // Isolating the lowest break bit and subtracting 1 keeps the bits below it: breaks
            // 0b101000 gives 0b111.
            closings &= (breaks & (0u - breaks)) - 1;
        }
        if (shape.firstClosing == std::string_view::npos && closings != 0) {
            shape.firstClosing = shape.lineBreak + static_cast<std::size_t>(__builtin_ctz(closings));
        }
        if (breaks != 0) {
            shape.lineBreak += static_cast<std::size_t>(__builtin_ctz(breaks));
            return shape;
        }
        shape.lineBreak = left < kBlock ? piece.size() : shape.lineBreak + kBlock;
    }
#endif
    // Goes on from where the blocks stopped, keeping a ">" already found.
    for (; shape.lineBreak < piece.size() && piece[shape.lineBreak] != '\r' && piece[shape.lineBreak] != '\n';
         ++shape.lineBreak) {
        if (piece[shape.lineBreak] == '>' && shape.firstClosing == std::string_view::npos) {
            shape.firstClosing = shape.lineBreak;
        }
    }
    return shape;
}

// Reads exactly 64 bytes without a bounds check, so the caller must have them all readable.
BlockMasks MasksOf(const char* block) {
    BlockMasks masks;
#if defined(__SSE2__)
    for (std::size_t at = 0; at < kMaskedBlockBytes; at += kBlock) {
        const __m128i bytes = Load(block + at);
        // Widened before the shift, since at reaches 48.
        masks.openings |= std::uint64_t{Bits(bytes, '<')} << at;
        masks.breaks |= std::uint64_t{Bits(bytes, '\r') | Bits(bytes, '\n')} << at;
        masks.closings |= std::uint64_t{Bits(bytes, '>')} << at;
        masks.white |= std::uint64_t{WhiteSpaceBits(bytes)} << at;
    }
#else
    for (std::size_t at = 0; at < kMaskedBlockBytes; ++at) {
        const char c = block[at];
        masks.openings |= BitIf(c == '<', at);
        masks.breaks |= BitIf(c == '\r' || c == '\n', at);
        masks.closings |= BitIf(c == '>', at);
        masks.white |= BitIf(IsWhiteSpace(c), at);
    }
#endif
    return masks;
}

}  // namespace LineScan
