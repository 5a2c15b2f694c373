#pragma once

#include <string>

#include "analysis/AnalysisView.h"

// Tells the user that a run ended for want of memory while it worked on the
// named file; falls back to a text that needs no memory of its own.
void ShowOutOfMemory(AnalysisView& view, const std::string& fileName);
