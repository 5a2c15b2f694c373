#pragma once

#include <string>

#include "ofx-analyzer/Result.h"

// One file's findings as compilers write diagnostics, one line each:
// "FILE:LINE:COLUMN: error: MESSAGE [CHECK]" ("warning:" or "note:" for a
// finding the report calls a warning or a note), for editors to jump to.
// After a finding come its notes, as compilers write them: its hint, then
// each related place. An output the parser stage could not write is a
// warning of the file. color: severity words and places coloured as
// compilers colour them.
std::string GnuReport(const ofxanalyzer::Result& file, bool color = false);
