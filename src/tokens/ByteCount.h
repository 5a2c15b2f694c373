#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// How often any of the bytes occurs in the text, found in one pass: the texts
// are whole files. Where the processor has SSE2, 16 bytes at a time with a
// byte-wide count for each of the 16, added up every 255 blocks, before it
// can overflow; byte by byte elsewhere and at the end.
template <typename... Bytes>
std::size_t ByteCount(std::string_view text, Bytes... bytes) {
    std::size_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__)
    constexpr std::size_t kBlock = 16;
    constexpr std::size_t kBlocksPerSum = 255;
    while (text.size() - at >= kBlock) {
        const std::size_t blocks = std::min((text.size() - at) / kBlock, kBlocksPerSum);
        __m128i counts = _mm_setzero_si128();
        for (std::size_t block = 0; block < blocks; ++block, at += kBlock) {
            const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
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
