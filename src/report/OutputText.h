#pragma once

#include <string>
#include <string_view>

// Bytes from a file as valid UTF-8 for output to programs. With charset
// "1252" (Windows-1252) or "ISO-8859-1" (the header's CHARSET, in any of
// their usual spellings) every byte is decoded by it. Otherwise valid UTF-8
// is kept and every other byte 0xNN (0x80 to 0xFF) is written as the
// private-use code point U+10FF00 + NN. Code points from U+10FF80 up in the
// input are themselves written byte by byte that way, so that the mapping
// can be undone whatever the file held.
std::string OutputText(std::string_view bytes, std::string_view charset);

// A file name as one line on a terminal: its control characters written as
// escapes ("\n", "\r", "\t", "\x1b"), its other bytes as they are.
std::string PrintableName(std::string_view name);
