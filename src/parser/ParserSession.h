#pragma once

#include "components/Result.h"
#include "parser/IOfxParser.h"

// Loads the OFX parser component for the calling thread: initialises the
// component layer and creates the parser. On failure nothing stays loaded.
HRESULT CreateParser();
// Releases the parser of CreateParser and ends the component layer's use.
void ReleaseParser();
// The parser loaded by CreateParser on this thread, null when none is.
IOfxParser* LoadedParser();

// Keeps the component layer initialised on this thread while it lives, so
// that the parser's library, once a parser stage has loaded it, stays loaded
// until the hold ends rather than being loaded again for every file of a
// directory run. Each parser stage still creates and releases its parser.
class ParserLibraryHold {
public:
    ParserLibraryHold();
    ~ParserLibraryHold();
    ParserLibraryHold(const ParserLibraryHold&) = delete;
    ParserLibraryHold& operator=(const ParserLibraryHold&) = delete;

private:
    bool m_held;
};
