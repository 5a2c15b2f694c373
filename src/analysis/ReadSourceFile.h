#pragma once

#include <string>

#include "io/WholeFile.h"

enum class SourceRead { Read, CannotOpen, TooLarge };

// Reads a whole file (ReadWholeFile) as the analysis takes it: from its first
// "<" up to its first NUL byte, the OFX header block dropped, and empty when
// a NUL byte or the end comes before any "<". CannotOpen when the file cannot
// be opened or read or is no regular file; TooLarge, without reading it, when
// it holds more than kLargestFileBytes, the boundary of the parser stage too:
// the token list counts its tokens and their bytes in 32 bits, and a file of
// that size or less cannot overflow them.
SourceRead ReadSourceFile(const std::string& path, std::string& text);
