#pragma once

#include <cstddef>

#include "ofxsyntax/TokenData.h"

// Writes a token chain out again: one tag per line, indented two blanks per
// depth, values as they were read, markup as written. SGML elements have no
// end tag (but an empty one is closed at once, "<NAME></NAME>"); XML
// elements always do. Lines end in a line feed.
//
// Returns a zero-terminated text from the task allocator, or null when
// memory cannot be obtained; length receives its length.
char* GenerateCanonicalText(const SyntaxTokenList& tokens, std::size_t& length);
