#pragma once

#include <string_view>

#include "ofxsyntax/ErrorList.h"
#include "ofxsyntax/TokenChainBuilder.h"
#include "ofxsyntax/TokenData.h"

struct SyntaxParseOptions {
    bool recover = true;  // go on after an error, up to the error limit
};

enum class SyntaxParseOutcome { Clean, Faulty, OutOfMemory };

// The dialect of an OFX text: OFX 2.x XML when it opens with an XML
// declaration, OFX 1.x SGML otherwise.
Dialect DetectDialect(std::string_view text);

// Checks the syntax of an OFX text, records every error found in errors
// and, when tokens is not null, appends the text's tokens to it.
SyntaxParseOutcome ParseOfxSyntax(std::string_view text, Dialect dialect, SyntaxParseOptions options,
                                  ErrorList& errors, TokenChainBuilder* tokens);
