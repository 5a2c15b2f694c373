#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// How often the byte occurs in the text; by memchr, which scans many bytes at
// a time, since the texts are whole files.
inline std::size_t ByteCount(std::string_view text, char byte) {
    std::size_t count = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at < end) {
        const void* found = std::memchr(at, byte, static_cast<std::size_t>(end - at));
        if (found == nullptr) {
            break;
        }
        ++count;
        at = static_cast<const char*>(found) + 1;
    }
    return count;
}
