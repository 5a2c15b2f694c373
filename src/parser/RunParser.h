#pragma once

#include <string>
#include <vector>

#include "parser/ErrorTrace.h"
#include "parser/FileText.h"

// How a pass of a file through the parser ended.
enum class ParserRunStatus {
    Passed,       // clean; the regenerated text is in the .OR1 file
    Faulty,       // the parser found errors; their trace is in the .TR1 file
    Failed,       // no parser, a file that is missing, empty or unreadable, or
                  // an output that could not replace its older file
    TooLarge,     // a file of 2 GB or more
    OutOfMemory,  // memory ran out (any errors found before are traced)
    Unwritable,   // an output file could not be written in its folder
};

struct ParserRun {
    ParserRunStatus status = ParserRunStatus::Failed;
    OwnedText errorText;             // the trace as read back from the .TR1 file, or null
    std::vector<ParserErrorEntry> errors;  // the parser's errors, in the trace's order
    bool errorLimitReached = false;  // the parser stopped at its error limit
    std::string unwritable;          // the output file that could not be written
};

// Passes a file through the loaded parser (CreateParser): parses its text
// (the markup from the first "<" on, the header before it only named in
// messages) and writes the regenerated text to or1Name in the
// same pass. When the parser reports errors, they go to tr1Name and, read
// back from there, into the run's errorText. Each output replaces an older
// file only once wholly written; the source file is only read.
ParserRun RunParser(const std::string& path, const std::string& or1Name, const std::string& tr1Name);
