#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The byte searches of the syntax parser, 16 bytes at a time where the
// processor has SSE2 (every x86-64 one), byte by byte elsewhere and where
// fewer than 16 bytes of the text are left. They run for every tag and value,
// so they are inline: a call costs more than most of the searches.
namespace TextScan {

inline bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

inline bool IsOfxNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

#if defined(__SSE2__)
inline constexpr std::size_t kBlock = 16;

inline __m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// Whether the bytes of block lie in [low, low + span], one bit per byte.
inline unsigned InRangeBits(__m128i block, char low, char span) {
    const __m128i fromLow = _mm_sub_epi8(block, _mm_set1_epi8(low));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(fromLow, _mm_set1_epi8(span)), fromLow)));
}

inline unsigned ByteBits(__m128i block, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}

// Tab to carriage return are the five bytes from tab on.
inline unsigned WhiteSpaceBits(__m128i block) { return InRangeBits(block, '\t', 4) | ByteBits(block, ' '); }

inline unsigned OfxNameBits(__m128i block) {
    return InRangeBits(block, 'A', 'Z' - 'A') | InRangeBits(block, '0', 9) | ByteBits(block, '.') |
           ByteBits(block, '_');
}
#endif

// The first index from at on that is not white space, or text.size().
inline std::size_t SkipWhiteSpace(std::string_view text, std::size_t at) {
    if (at < text.size() && !IsWhiteSpace(text[at])) {
        return at;
    }
#if defined(__SSE2__)
    while (at + kBlock <= text.size()) {
        const unsigned other = ~WhiteSpaceBits(Load(text.data() + at)) & 0xFFFFu;
        if (other != 0) {
            return at + static_cast<std::size_t>(__builtin_ctz(other));
        }
        at += kBlock;
    }
#endif
    while (at < text.size() && IsWhiteSpace(text[at])) {
        ++at;
    }
    return at;
}

// The first index from at on that is no OFX name character (upper-case
// letter, digit, "." or "_"), or text.size().
inline std::size_t SkipOfxName(std::string_view text, std::size_t at) {
#if defined(__SSE2__)
    while (at + kBlock <= text.size()) {
        const unsigned other = ~OfxNameBits(Load(text.data() + at)) & 0xFFFFu;
        if (other != 0) {
            return at + static_cast<std::size_t>(__builtin_ctz(other));
        }
        at += kBlock;
    }
#endif
    while (at < text.size() && IsOfxNameCharacter(text[at])) {
        ++at;
    }
    return at;
}

// Whether c stands in text[from, to).
inline bool HasByte(std::string_view text, std::size_t from, std::size_t to, char c) {
#if defined(__SSE2__)
    for (; from < to && from + kBlock <= text.size(); from += kBlock) {
        unsigned found = ByteBits(Load(text.data() + from), c);
        if (to - from < kBlock) {
            found &= (1u << (to - from)) - 1;
        }
        if (found != 0) {
            return true;
        }
    }
#endif
    for (; from < to; ++from) {
        if (text[from] == c) {
            return true;
        }
    }
    return false;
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
    while (at + kBlock <= text.size()) {
        const __m128i block = Load(text.data() + at);
        const unsigned markup = ByteBits(block, '<');
        unsigned content = ~WhiteSpaceBits(block) & 0xFFFFu;
        if (markup != 0) {
            content &= (markup & (0u - markup)) - 1;  // only what comes before the "<"
        }
        if (content != 0) {
            contentEnd = at + static_cast<std::size_t>(32 - __builtin_clz(content));
        }
        if (markup != 0) {
            return {at + static_cast<std::size_t>(__builtin_ctz(markup)), contentEnd};
        }
        at += kBlock;
    }
#endif
    for (; at < text.size() && text[at] != '<'; ++at) {
        if (!IsWhiteSpace(text[at])) {
            contentEnd = at + 1;
        }
    }
    return {at, contentEnd};
}

}  // namespace TextScan
