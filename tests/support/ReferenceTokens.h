#pragma once

#include <string>
#include <string_view>

#include "tokens/TokenList.h"

// The plain forms of what the tokenizer does fast, which the differential
// tests check the fast forms against. Written to be plainly right, byte by
// byte; no run of the program uses them.

// Rewrites an OFX text, which begins at its first "<", so that every tag
// starts a line of its own ("<" + tag and value + CR LF) with the white space
// around it removed. Comments ("<!--" to "-->", with the text after them up
// to the next "<") and processing instructions after the first tag that is
// none are left out, as the parser stage skips them. The first tag is
// dropped, and the last line ends at its last ">". CTokenList::FromSource
// gives the lines of this text.
void NormalizeSource(std::string& text);

// The text split into tokens at runs of the delimiters, without empty
// tokens, each knowing its tags as the tokens of CTokenList::FromSource do.
CTokenList SplitTokens(std::string text, std::string_view delimiters);
