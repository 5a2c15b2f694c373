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
