#pragma once

#include <string>

#include "analysis/AnalysisView.h"
#include "parser/ParseAndReport.h"

enum class RunStatus { Completed, FailedParse, FailedRead, OutOfMemory, Cancelled };

struct RunOutcome {
    RunStatus status = RunStatus::Completed;
    bool findings = false;  // a check wrote something
};

// The single-file analysis started by the Analyze button: every stage of the
// pipeline over the file named in fileName, its progress and findings
// appended to reportText and shown through the view as the run goes.
RunOutcome AnalyzeFile(std::string& fileName, std::string& reportText, AnalysisView& view,
                       ParserStage parse = ParseAndReport);
