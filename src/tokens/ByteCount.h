#pragma once

#include <cstddef>
#include <string_view>

// How often the byte occurs in the text: a plain loop, which the compiler
// turns into one that tests many bytes at a time, since the texts are whole
// files.
inline std::size_t ByteCount(std::string_view text, char byte) {
    std::size_t count = 0;
    for (const char c : text) {
        count += c == byte ? 1 : 0;
    }
    return count;
}
