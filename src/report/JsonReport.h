#pragma once

#include <string>

#include "report/LocatedFinding.h"

// One file's findings as one line of JSON (an object, then "\n"): the form
// of --format=json, one line per file (JSON Lines).
std::string JsonReport(const FileFindings& file);
