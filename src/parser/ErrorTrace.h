#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "parser/IOfxParser.h"

// Formats one entry per error of the list into trace, each line end CR LF
// (line feeds inside the fields too), and replaces the .TR1 file with it
// (ReplaceFileWith); an empty list gives an empty trace and an empty file.
// E_FAIL when the file cannot be written, the trace then still being in
// trace; E_OUTOFMEMORY when the trace cannot be formatted.
HRESULT WriteErrorTrace(const ParseError* errors, const std::string& tr1Name, std::string& trace);

// One error node's fields as values, for callers that list errors in a form
// of their own. line and column are those of the node's error location
// ("line N, column M", the file's own line and byte column, both from 1),
// 0 when the error has no place in the text.
struct ParserErrorEntry {
    std::int32_t code = 0;
    char severity = '\0';
    char type = '\0';
    std::string message;
    std::string otherInfo;
    std::size_t line = 0;
    std::size_t column = 0;
};

ParserErrorEntry DescribeParseError(const ParseError& error);

// Frees every node of an error list with CoTaskMemFree and sets the head to null.
void FreeErrorList(ParseError** head);
