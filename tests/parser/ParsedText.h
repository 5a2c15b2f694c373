#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "components/Result.h"
#include "parser/IOfxParser.h"

// What the parser component made of a text: its verdict, its errors and the
// text it generates from the tokens. Parse (with ParseText's mode2) loads the component, frees all it
// returned and checks that no task-allocator block is left over.
struct ParsedText {
    struct Error {
        HRESULT result;
        int code;
        char severity;
        char type;
        std::string message;
        std::string otherInfo;
        std::string currentBuffer;
        std::string location;
    };

    HRESULT parseResult = S_OK;
    std::vector<Error> errors;
    std::string generated;  // empty when the parse failed
};

ParsedText Parse(std::string_view text, std::uint32_t mode2 = kParseGoOn);
