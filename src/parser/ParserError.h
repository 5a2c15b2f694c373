#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One error of the parser as values, for callers that list errors in a form
// of their own. severity and type are the letters of the trace ('\0' where
// it has none); line and column those of the error's location ("line N,
// column M", the file's own line and byte column, both from 1), 0 when the
// error has no place in the text.
struct ParserErrorEntry {
    std::int32_t code = 0;
    char severity = '\0';
    char type = '\0';
    std::string message;
    std::string otherInfo;
    std::size_t line = 0;
    std::size_t column = 0;
};

// A failed parse's errors, in the trace's order.
using ParserErrors = std::vector<ParserErrorEntry>;
