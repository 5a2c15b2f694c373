#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The byte scans of the tokenizer and the syntax parser, in one place. Each
// takes 16 bytes at a time where the processor has SSE2 (every x86-64 one),
// chosen when the program is compiled, and goes byte by byte elsewhere and
// where fewer than 16 readable bytes are left; the tests run both ways over
// every border of a block. A scan that may read past the bytes it searches
// says how far it may: never past the readable range it is given. They run
// for nearly every line of a file, so they are inline.
namespace ByteScan {

// Space, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// An upper-case letter, a digit, "." or "_".
constexpr bool IsOfxNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

#if defined(__SSE2__)
namespace Sse2 {

inline constexpr std::size_t kBlock = 16;
inline constexpr unsigned kAllBits = 0xFFFFu;

inline __m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// One bit for each byte of the block that is c.
inline unsigned ByteBits(__m128i block, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}

// One bit for each byte of the block that lies in [low, low + span].
inline unsigned InRangeBits(__m128i block, char low, char span) {
    const __m128i fromLow = _mm_sub_epi8(block, _mm_set1_epi8(low));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(fromLow, _mm_set1_epi8(span)), fromLow)));
}

// Tab to carriage return are the five bytes from tab on.
inline unsigned WhiteSpaceBits(__m128i block) { return InRangeBits(block, '\t', 4) | ByteBits(block, ' '); }

inline unsigned OfxNameBits(__m128i block) {
    return InRangeBits(block, 'A', 'Z' - 'A') | InRangeBits(block, '0', 9) | ByteBits(block, '.') |
           ByteBits(block, '_');
}

inline unsigned LowestBitIndex(unsigned bits) { return static_cast<unsigned>(std::countr_zero(bits)); }
inline unsigned HighestBitIndex(unsigned bits) { return 31 - static_cast<unsigned>(std::countl_zero(bits)); }

}  // namespace Sse2
#endif

// How often any of the bytes occurs in the text, in one pass: the texts are
// whole files. With SSE2, a byte-wide count for each of the 16 places of a
// block, added up every 255 blocks, before it can overflow.
template <typename... Bytes>
std::size_t Count(std::string_view text, Bytes... bytes) {
    std::size_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    constexpr std::size_t kBlocksPerSum = 255;
    while (text.size() - at >= Sse2::kBlock) {
        const std::size_t blocks = std::min((text.size() - at) / Sse2::kBlock, kBlocksPerSum);
        __m128i counts = _mm_setzero_si128();
        for (std::size_t block = 0; block < blocks; ++block, at += Sse2::kBlock) {
            const __m128i loaded = Sse2::Load(text.data() + at);
            __m128i hits = _mm_setzero_si128();
            ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(loaded, _mm_set1_epi8(bytes)))), ...);
            counts = _mm_sub_epi8(counts, hits);  // a hit is -1
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; at < text.size(); ++at) {
        count += ((text[at] == bytes) || ...) ? 1 : 0;
    }
    return count;
}

// The first index from at on that is not white space, or text.size().
inline std::size_t SkipWhiteSpace(std::string_view text, std::size_t at) {
    if (at < text.size() && !IsWhiteSpace(text[at])) {
        return at;
    }
#if defined(__SSE2__)
    while (at + Sse2::kBlock <= text.size()) {
        const unsigned other = ~Sse2::WhiteSpaceBits(Sse2::Load(text.data() + at)) & Sse2::kAllBits;
        if (other != 0) {
            return at + Sse2::LowestBitIndex(other);
        }
        at += Sse2::kBlock;
    }
#endif
    while (at < text.size() && IsWhiteSpace(text[at])) {
        ++at;
    }
    return at;
}

// The first index from at on that is no OFX name character, or text.size().
inline std::size_t SkipOfxName(std::string_view text, std::size_t at) {
#if defined(__SSE2__)
    while (at + Sse2::kBlock <= text.size()) {
        const unsigned other = ~Sse2::OfxNameBits(Sse2::Load(text.data() + at)) & Sse2::kAllBits;
        if (other != 0) {
            return at + Sse2::LowestBitIndex(other);
        }
        at += Sse2::kBlock;
    }
#endif
    while (at < text.size() && IsOfxNameCharacter(text[at])) {
        ++at;
    }
    return at;
}

// Whether c stands in the piece. memchr: on the short values these
// searches mostly look through it measured as fast as a 16-byte loop
// inlined here, and it takes as many bytes at a time as the processor can.
inline bool Contains(std::string_view piece, char c) {
    return !piece.empty() && std::memchr(piece.data(), c, piece.size()) != nullptr;
}

// Where the white space at the end of [begin, end) begins. The 16 bytes
// before end may be read as far back as readableBegin.
inline const char* EndWithoutWhiteSpace(const char* begin, const char* end,
                                        [[maybe_unused]] const char* readableBegin) {
#if defined(__SSE2__)
    while (end > begin && end - readableBegin >= static_cast<std::ptrdiff_t>(Sse2::kBlock)) {
        const unsigned other = ~Sse2::WhiteSpaceBits(Sse2::Load(end - Sse2::kBlock)) & Sse2::kAllBits;
        if (other != 0) {
            // The last byte that is no white space, in the block that ends at end.
            const char* const last = end - Sse2::kBlock + Sse2::HighestBitIndex(other);
            return last < begin ? begin : last + 1;
        }
        end -= Sse2::kBlock;
    }
    if (end < begin) {
        return begin;
    }
#endif
    while (end > begin && IsWhiteSpace(end[-1])) {
        --end;
    }
    return end;
}

// The first "<" from a place on, and where the text before it ends without
// the white space it ends in.
struct MarkupAhead {
    std::size_t markup;      // text.size() when there is no "<"
    std::size_t contentEnd;  // not before the place the search began at
};

// One pass finds both, so the white space before the next tag (a line end
// and the next line's indent) is read once.
inline MarkupAhead FindMarkup(std::string_view text, std::size_t at) {
    std::size_t contentEnd = at;
#if defined(__SSE2__)
    while (at + Sse2::kBlock <= text.size()) {
        const __m128i block = Sse2::Load(text.data() + at);
        const unsigned markup = Sse2::ByteBits(block, '<');
        unsigned content = ~Sse2::WhiteSpaceBits(block) & Sse2::kAllBits;
        if (markup != 0) {
            content &= (markup & (0u - markup)) - 1;  // only what comes before the "<"
        }
        if (content != 0) {
            contentEnd = at + Sse2::HighestBitIndex(content) + 1;
        }
        if (markup != 0) {
            return {at + Sse2::LowestBitIndex(markup), contentEnd};
        }
        at += Sse2::kBlock;
    }
#endif
    for (; at < text.size() && text[at] != '<'; ++at) {
        if (!IsWhiteSpace(text[at])) {
            contentEnd = at + 1;
        }
    }
    return {at, contentEnd};
}

// Where a piece's first carriage return or line feed stands (or its size),
// and its first ">" before that (or npos). The 16 bytes from any place in
// the piece may be read up to readableEnd.
struct LineShape {
    std::size_t lineBreak;
    std::size_t firstClosing;
};

inline LineShape ShapeOf(std::string_view piece, [[maybe_unused]] const char* readableEnd) {
    LineShape shape{0, std::string_view::npos};
#if defined(__SSE2__)
    const auto readable = [&](std::size_t at) {
        return readableEnd - (piece.data() + at) >= static_cast<std::ptrdiff_t>(Sse2::kBlock);
    };
    while (shape.lineBreak < piece.size() && readable(shape.lineBreak)) {
        const __m128i block = Sse2::Load(piece.data() + shape.lineBreak);
        unsigned breaks = Sse2::ByteBits(block, '\r') | Sse2::ByteBits(block, '\n');
        unsigned closings = Sse2::ByteBits(block, '>');
        const std::size_t left = piece.size() - shape.lineBreak;
        if (left < Sse2::kBlock) {
            const unsigned inside = (1u << left) - 1;
            breaks &= inside;
            closings &= inside;
        }
        // Only a ">" before the line break counts.
        if (breaks != 0) {
            closings &= (breaks & (0u - breaks)) - 1;
        }
        if (shape.firstClosing == std::string_view::npos && closings != 0) {
            shape.firstClosing = shape.lineBreak + Sse2::LowestBitIndex(closings);
        }
        if (breaks != 0) {
            shape.lineBreak += Sse2::LowestBitIndex(breaks);
            return shape;
        }
        shape.lineBreak = left < Sse2::kBlock ? piece.size() : shape.lineBreak + Sse2::kBlock;
    }
#endif
    for (; shape.lineBreak < piece.size() && piece[shape.lineBreak] != '\r' && piece[shape.lineBreak] != '\n';
         ++shape.lineBreak) {
        if (piece[shape.lineBreak] == '>' && shape.firstClosing == std::string_view::npos) {
            shape.firstClosing = shape.lineBreak;
        }
    }
    return shape;
}

// One bit for each byte of a block of 64 bytes (bit 0 for its first byte),
// for "<", line breaks (carriage return, line feed), ">" and white space.
struct BlockMasks {
    std::uint64_t openings = 0;
    std::uint64_t breaks = 0;
    std::uint64_t closings = 0;
    std::uint64_t white = 0;
};
inline constexpr std::size_t kMaskedBlockBytes = 64;

inline BlockMasks MasksOf(const char* block) {
    BlockMasks masks;
#if defined(__SSE2__)
    for (std::size_t at = 0; at < kMaskedBlockBytes; at += Sse2::kBlock) {
        const __m128i bytes = Sse2::Load(block + at);
        masks.openings |= std::uint64_t{Sse2::ByteBits(bytes, '<')} << at;
        masks.breaks |= std::uint64_t{Sse2::ByteBits(bytes, '\r') | Sse2::ByteBits(bytes, '\n')} << at;
        masks.closings |= std::uint64_t{Sse2::ByteBits(bytes, '>')} << at;
        masks.white |= std::uint64_t{Sse2::WhiteSpaceBits(bytes)} << at;
    }
#else
    const auto bitIf = [](bool set, std::size_t at) { return std::uint64_t{set} << at; };
    for (std::size_t at = 0; at < kMaskedBlockBytes; ++at) {
        const char c = block[at];
        masks.openings |= bitIf(c == '<', at);
        masks.breaks |= bitIf(c == '\r' || c == '\n', at);
        masks.closings |= bitIf(c == '>', at);
        masks.white |= bitIf(IsWhiteSpace(c), at);
    }
#endif
    return masks;
}

// The first 16 bytes of a text (fewer when it is shorter, zero after its
// end) as two numbers in little-endian order: bytes 0 to 7 and bytes 8 to 15,
// the first byte lowest, on every machine. With 16 readable bytes from the
// text on (up to readableEnd) one load; otherwise loads that read no byte
// outside the text.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a machine of mixed byte order");

// The number a little-endian machine loads from the same bytes.
template <typename Unsigned>
constexpr Unsigned LittleEndian(Unsigned value) {
    if constexpr (std::endian::native == std::endian::little) {
        return value;
    } else if constexpr (sizeof value == 8) {
        return __builtin_bswap64(value);
    } else {
        static_assert(sizeof value == 4);
        return __builtin_bswap32(value);
    }
}

struct Head16 {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
};

inline Head16 LoadHead16(std::string_view text, [[maybe_unused]] const char* readableEnd) {
    constexpr std::size_t kBytes = 16;
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    Head16 head;
#if defined(__SSE2__)
    // x86 is little-endian: the load is already in the order asked for.
    if (readableEnd - bytes >= static_cast<std::ptrdiff_t>(kBytes)) {
        const __m128i loaded = Sse2::Load(bytes);
        const __m128i inside = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(std::min(size, kBytes))),
                                              _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
        const __m128i key = _mm_and_si128(loaded, inside);
        head.low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(key));
        head.high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(key, key)));
        return head;
    }
#endif
    // Overlapping loads, each put in little-endian order and shifted so that
    // the bytes it shares with the one before, or past the text's end, drop.
    const auto load = [bytes](std::size_t at, auto value) {
        std::memcpy(&value, bytes + at, sizeof value);
        return std::uint64_t{LittleEndian(value)};
    };
    if (size >= kBytes) {
        head.low = load(0, std::uint64_t{});
        head.high = load(8, std::uint64_t{});
    } else if (size > 8) {
        head.low = load(0, std::uint64_t{});
        head.high = load(size - 8, std::uint64_t{}) >> (8 * (kBytes - size));
    } else if (size >= 4) {
        head.low = load(0, std::uint32_t{}) | (load(size - 4, std::uint32_t{}) >> (8 * (8 - size))) << 32;
    } else {
        for (std::size_t at = 0; at < size; ++at) {
            head.low |= std::uint64_t{static_cast<unsigned char>(bytes[at])} << (8 * at);
        }
    }
    return head;
}

}  // namespace ByteScan
