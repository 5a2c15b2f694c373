#pragma once

#include <string>

#include "report/LocatedFinding.h"

// One file's findings as compilers write diagnostics, one line each:
// "FILE:LINE:COLUMN: error: MESSAGE [CHECK]" (or "warning:" for a finding
// the report calls a warning), for editors to jump to.
std::string GnuReport(const FileFindings& file);
