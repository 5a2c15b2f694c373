#pragma once

#include <string>
#include <string_view>

#include "components/Result.h"
#include "io/LargeMemory.h"

// A file's text as the parser takes it: from its first byte up to its first
// zero byte, inside the block it was read into.
struct SourceText {
    LargeBlock block;
    std::string_view text;
};

// Reads a file once into source (ReadWholeFile). E_FAIL when the file cannot
// be opened or read or is empty, E_FILE_TOO_LARGE when it is larger than
// kLargestFileBytes (2 GiB or more), E_OUTOFMEMORY when memory cannot be
// obtained.
HRESULT LoadSourceText(const std::string& path, SourceText& source);
