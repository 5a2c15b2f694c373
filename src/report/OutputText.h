#pragma once

#include <string>
#include <string_view>

// Bytes from a file as valid UTF-8 for output to programs. With charset
// "1252" (Windows-1252) or "ISO-8859-1" (either spelling of the header's
// CHARSET) every byte is decoded by it. Otherwise valid UTF-8 is kept and
// every other byte 0xNN is written as the code point U+10FF00 + NN, which
// Escaped() turns into the JSON escape "\udcNN": the lone surrogate by which
// Python's "surrogateescape" gives the byte back. Code points from
// U+10FF80 up in the input are themselves escaped byte by byte, so that the
// mapping can be undone whatever the file held.
std::string OutputText(std::string_view bytes, std::string_view charset);

// A JSON text (as the JSON library writes it) with the marks OutputText
// left for stray bytes turned into their "\udcNN" escapes.
std::string Escaped(std::string json);
