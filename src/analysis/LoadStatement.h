#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "io/WholeFile.h"
#include "model/StatementRecords.h"

// The report line of a run whose file cannot be read.
inline constexpr std::string_view kReadFailure = "Failed to Open Source File\r\n";
// The report line of a run whose file is larger than the analysis takes.
inline constexpr std::string_view kTooLarge = "ERROR -- File Too Large To Analyze (2 GiB or more)\r\n";

// The report line of a file that could not be loaded.
std::string_view LoadFailureLine(Ending load);

// The outcome of loading as the findings' forms name it.
const char* LoadResultName(Ending load);

// Normalises and tokenizes a file's text, read once for its run, and builds
// its records, which view the text (source must outlive them). announce is
// called with the progress line of each stage as it begins ("Tokenizing
// Data", "Initializing Data Structures"). A file that could not be read, or
// is too large, gives no records and ends as its read did (TooLarge,
// CannotOpen or ReadFailed; memory that could not be had for the text is a
// read that failed, ENOMEM). A stop asked for through stop ends the load
// early with Stopped and no records.
Outcome LoadStatement(const SourceFile& source, StatementRecords& records,
                      const std::function<void(std::string_view)>& announce, const std::stop_token& stop = {});

// The same for a file read here, into source, which the records view.
Outcome LoadStatement(const std::string& path, SourceFile& source, StatementRecords& records,
                      const std::function<void(std::string_view)>& announce);
