#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/ReplaceFile.h"
#include "parser/IOfxParser.h"
#include "parser/ParserError.h"

// Formats one entry per error of the list into trace, each line end CR LF
// (line feeds inside the fields too), and replaces the .TR1 file with it
// (ReplaceFileWith, with the statement's mode sourceMode, as one of outputs'
// files when given); an empty list
// gives an empty trace and an empty file. E_FAIL when the file cannot be
// written, the trace then still being in trace; E_OUTOFMEMORY when the trace
// cannot be formatted. An empty tr1Name keeps the trace in memory only.
HRESULT WriteErrorTrace(const ParseError* errors, const std::string& tr1Name, std::string& trace,
                        mode_t sourceMode = kNoSourceMode, OutputRun* outputs = nullptr);

// One error node's fields as values.
ParserErrorEntry DescribeParseError(const ParseError& error);

// Frees every node of an error list with CoTaskMemFree and sets the head to null.
void FreeErrorList(ParseError** head);
