#pragma once

#include <string>
#include <string_view>

#include "analysis/AnalysisView.h"

// The report line of a file whose analysis ran out of memory.
inline constexpr std::string_view kOutOfMemoryLine = "ERROR -- Out Of Memory While Analyzing File\r\n";

// Tells the user that a run ended for want of memory while it worked on the
// named file; falls back to a text that needs no memory of its own.
void ShowOutOfMemory(AnalysisView& view, const std::string& fileName);
