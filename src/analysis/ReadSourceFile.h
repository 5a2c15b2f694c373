#pragma once

#include <string>

// Reads a whole file as a zero-terminated text (so a NUL byte ends it) and
// drops everything before its first "<", the OFX header block. Returns false
// when the file cannot be opened.
bool ReadSourceFile(const std::string& path, std::string& text);
