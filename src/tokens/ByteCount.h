#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// How often the byte occurs in the text. Counted in blocks of 255 bytes with
// a byte-wide count, in a loop the compiler turns into one that tests 16 or
// 32 bytes at a time: the texts are whole files.
inline std::size_t ByteCount(std::string_view text, char byte) {
    constexpr std::size_t kBlock = 255;
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += kBlock) {
        const std::size_t end = std::min(text.size(), at + kBlock);
        unsigned char block = 0;
        for (std::size_t i = at; i < end; ++i) {
            block = static_cast<unsigned char>(block + (text[i] == byte ? 1 : 0));
        }
        count += block;
    }
    return count;
}
