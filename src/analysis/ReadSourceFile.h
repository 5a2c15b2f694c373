#pragma once

#include <cstddef>
#include <string>

enum class SourceRead { Read, CannotOpen, TooLarge };

// The largest file the analysis takes: the token list counts its tokens and
// their bytes in 32 bits, and a file of this size or less cannot overflow them.
inline constexpr std::size_t kMaxSourceBytes = 0x7fffffff;

// Reads a whole file as a zero-terminated text (so a NUL byte ends it) and
// drops everything before its first "<", the OFX header block. CannotOpen
// when the file cannot be opened or is no regular file; TooLarge, without reading it all, when it
// holds more than kMaxSourceBytes.
SourceRead ReadSourceFile(const std::string& path, std::string& text);

