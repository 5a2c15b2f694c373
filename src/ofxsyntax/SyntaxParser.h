#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

#include "ofxsyntax/ErrorList.h"
#include "ofxsyntax/TokenSink.h"
#include "ofxsyntax/TokenData.h"

struct SyntaxParseOptions {
    bool recover = true;        // go on after an error, up to the error limit
    std::size_t bodyStart = 0;  // where the markup starts; the text before it is the file's header
    // Read every kMarkupsBetweenStopChecks pieces of markup when not null:
    // once true, the parse ends, Stopped.
    const std::atomic<bool>* stop = nullptr;
};

inline constexpr std::size_t kMarkupsBetweenStopChecks = 4096;

// Where the markup of a whole file starts: at its first "<", or at its
// start when it has none (the whole text is then parsed, and faulted).
std::size_t FindBodyStart(std::string_view text);

// TokensRefused: the token sink failed, which stopped the parse. Stopped:
// the caller asked for a stop (SyntaxParseOptions::stop).
enum class SyntaxParseOutcome { Clean, Faulty, OutOfMemory, TokensRefused, Stopped };

// The dialect of an OFX text: OFX 2.x XML when it opens with an XML
// declaration, OFX 1.x SGML otherwise.
Dialect DetectDialect(std::string_view text);

// Checks the syntax of an OFX text, records every error found in errors
// and, when tokens is not null, hands it the text's tokens up to the first
// error (the tokens of a faulty text are of no use).
SyntaxParseOutcome ParseOfxSyntax(std::string_view text, Dialect dialect, SyntaxParseOptions options, ErrorList& errors,
                                  TokenSink* tokens) noexcept;
