#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "io/Executor.h"
#include "io/Outcome.h"
#include "parser/ErrorTrace.h"
#include "parser/ParseAndReport.h"

struct ParserRun {
    // How the pass ended: Done when clean; ParserFaulty when the parser found
    // errors (their trace is in errorText); ParserFailed without a parser, for
    // an empty file or for a failed parse without errors; as the file's read
    // did when it could not be read (CannotOpen, ReadFailed, TooLarge,
    // OutOfMemory); OutOfMemory when memory ran out (any errors found before
    // are traced); Stopped when stopped at the caller's request (nothing was
    // written).
    Outcome outcome{Ending::ParserFailed};
    std::string errorText;                // the trace of a failed parse, CR LF line ends
    ParserErrors errors;                  // the parser's errors, in the trace's order
    bool errorLimitReached = false;       // the parser stopped at its error limit
    std::vector<std::string> unwritable;  // the outputs that could not be written
};

// Passes a file through the loaded parser (CreateParser): parses its text
// (the markup from the first "<" on, the header before it only named in
// messages) and writes the regenerated text to or1Name in the same pass, the
// .OR1 being kept only when the text is clean. When the parse fails, its
// trace (empty without errors) goes to tr1Name and, kept in memory, into the
// run's errorText. The parse runs whether or not the outputs can be written;
// each that cannot is named in unwritable. Each output replaces an older
// file only once wholly written; the source file is only read.
// progress, when set, is told every few megabytes of regenerated text how
// many bytes of it were written, with the size of the file.
// executor, when given, writes the .OR1 of a large file behind the parse
// (WriteBehind). With empty names nothing is written: the text is dropped as
// it comes. source, when given, is the file as its run read it (the analysis
// takes the same bytes); otherwise the file is read here. stop, when given,
// is read between pieces of the parse: once true, the parse ends Stopped,
// its .OR1 discarded and no .TR1 written. outputs, when given, is the run the
// outputs belong to (OutputRun); otherwise they are a run of their own.
ParserRun RunParser(const std::string& path, const std::string& or1Name, const std::string& tr1Name,
                    const ParserProgress& progress = {}, Executor* executor = nullptr,
                    const SourceFile* source = nullptr, const std::atomic<bool>* stop = nullptr,
                    OutputRun* outputs = nullptr);
