#pragma once

#include <cstddef>
#include <string_view>

// The byte searches of the token list made straight from a source text,
// 16 bytes at a time where the processor has SSE2 (every x86-64 one), byte by
// byte elsewhere. Each may read past the bytes it searches, but never past
// the readable range of the text they lie in.
namespace LineScan {

// Where white space (space, tab, line feed, vertical tab, form feed, carriage
// return) at the end of [begin, end) begins; readableBegin is where the text
// begins.
const char* EndWithoutWhiteSpace(const char* begin, const char* end, const char* readableBegin);

// Where a piece's first carriage return or line feed stands (or its size),
// and its first ">" before that (or npos).
struct Shape {
    std::size_t lineBreak;
    std::size_t firstClosing;
};
Shape ShapeOf(std::string_view piece, const char* readableEnd);

}  // namespace LineScan
