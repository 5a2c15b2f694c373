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
// holds more than kMaxSourceBytes. The text keeps its buffer when it has the
// room for the file (SourceTextRoom).
SourceRead ReadSourceFile(const std::string& path, std::string& text);

// Room for the text of the file at path, to hand to ReadSourceFile later: a
// run takes it before its parser stage, while the memory that an earlier run
// freed moments before is at hand, and has it backed by memory at once. On a
// virtual machine that hands freed memory back to its host, the pages the
// text of a file of a gigabyte would otherwise take seconds later have to
// come back from the host first. Empty for a file under 8 MB, one that cannot
// be examined or one too large to read, and when the memory is not there.
std::string SourceTextRoom(const std::string& path);
