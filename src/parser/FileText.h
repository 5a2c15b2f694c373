#pragma once

#include <memory>
#include <string>

#include "components/Result.h"

// A zero-terminated text owned by its holder; null when there is none.
using OwnedText = std::unique_ptr<char[]>;

// Reads a whole file into a new zero-terminated text that ends at the file's
// first zero byte; with fromFirstTag, and when the text holds a "<", the text
// starts at that "<". E_FAIL when the file cannot be opened or read, is empty
// or is 2 GB or larger; E_OUTOFMEMORY when memory cannot be obtained. On
// failure text is null.
HRESULT LoadFileText(const std::string& path, OwnedText& text, bool fromFirstTag);

// Creates (or empties) a file and writes the text up to its terminator, each
// line feed as carriage return and line feed. E_FAIL when the file cannot be
// opened, written or closed.
HRESULT WriteTextFile(const std::string& path, const char* text);
