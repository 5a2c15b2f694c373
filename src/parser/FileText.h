#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "components/Result.h"
#include "components/LargeBlock.h"

// A zero-terminated text owned by its holder; null when there is none.
using OwnedText = std::unique_ptr<char[]>;

// Reads a whole file into a new zero-terminated text that ends at the file's
// first zero byte; with fromFirstTag, and when the text holds a "<", the text
// starts at that "<". E_FAIL when the file cannot be opened or read or is
// empty, E_FILE_TOO_LARGE when it is 2 GB or larger, E_OUTOFMEMORY when
// memory cannot be obtained. On failure text is null.
HRESULT LoadFileText(const std::string& path, OwnedText& text, bool fromFirstTag);

// A file's text as the parser takes it: from its first byte up to its first
// zero byte, inside the block it was read into.
struct SourceText {
    LargeBlock block;
    std::string_view text;
};

// Reads a file once into source, failing as LoadFileText does.
HRESULT LoadSourceText(const std::string& path, SourceText& source);

// Replaces a file (through OutputFile) with the text up to its terminator,
// each line feed as carriage return and line feed. E_FAIL when the file
// cannot be written; an older file of that name is then left as it was.
HRESULT WriteTextFile(const std::string& path, const char* text);
