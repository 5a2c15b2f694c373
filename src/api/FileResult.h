#pragma once

#include <string>
#include <string_view>

#include "analysis/CheckFilter.h"
#include "io/Outcome.h"
#include "ofx-analyzer/Analyze.h"
#include "ofx-analyzer/Result.h"
#include "report/LocatedFinding.h"

// How a run ended, as the library says it; and from the status name a
// directory run's findings give.
ofxanalyzer::Status StatusOf(Ending ending);
ofxanalyzer::Status StatusNamed(std::string_view name);

// Moves what a run collected of a file into its Result: texts decoded to
// UTF-8 by the file's CHARSET, or left as the file has them.
void TakeFindings(FileFindings& found, ofxanalyzer::Result& out, bool textsAsInFile);

// The checks the options select and ignore; the first unknown one, or empty.
std::string FilterOf(const ofxanalyzer::Options& options, CheckFilter& filter);
