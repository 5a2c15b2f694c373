#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/CheckFilter.h"
#include "checks/Finding.h"

class Executor;
struct SourceFile;

// The report's line before the standard's findings.
inline constexpr std::string_view kStandardStageLine = "Verifying OFX Standard\r\n";

// Whether a run also checks the file against the OFX standard, and which
// of those checks (all when filter is null).
struct StandardChoice {
    bool validate = false;
    const CheckFilter* filter = nullptr;
};

// The departures from the OFX standard of the file the run has read: those
// filter allows (all when null), each with its line and column, in file
// order. A large file is walked in parts, as tasks of executor (when given).
std::vector<Finding> CheckAgainstStandard(const SourceFile& source, const CheckFilter* filter,
                                          Executor* executor = nullptr);

// Whether any of the findings counts for the exit status: a note does not.
bool CountsAsFinding(const std::vector<Finding>& findings);
