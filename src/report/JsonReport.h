#pragma once

#include <string>

#include "ofx-analyzer/Result.h"

// The number in each JSON object's "schema": raised when a field changes
// meaning or goes, not when one is added.
inline constexpr int kJsonSchema = 2;

// The program's version, as --version gives it.
const char* ProgramVersion();

// One file's findings as one line of JSON (an object, then "\n"): the form
// of --format=json, one line per file (JSON Lines).
std::string JsonReport(const ofxanalyzer::Result& file);
