#pragma once

#include <cstdint>
#include <string_view>

#include "ofxsyntax/TokenData.h"

// Where the syntax parser hands each token it reads, in order: the token
// chain of ParseText or the regenerated text of ParseTextToSink.
class TokenSink {
public:
    // False when the token cannot be taken; the parse then stops.
    virtual bool Add(TokenKind kind, std::uint16_t depth, std::string_view name, std::string_view value) = 0;

protected:
    ~TokenSink() = default;
};
