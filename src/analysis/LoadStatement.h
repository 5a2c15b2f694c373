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

enum class LoadResult { Loaded, Unreadable, TooLarge, Stopped };

// The report line of a file that could not be loaded.
std::string_view LoadFailureLine(LoadResult result);

// The outcome of loading as the findings' forms name it.
const char* LoadResultName(LoadResult result);

// Normalises and tokenizes a file's text, read once for its run, and builds
// its records, which view the text (source must outlive them). announce is
// called with the progress line of each stage as it begins ("Tokenizing
// Data", "Initializing Data Structures"). A file that could not be read, or
// is too large, gives no records. A stop asked for through stop ends the
// load early with Stopped and no records.
LoadResult LoadStatement(const SourceFile& source, StatementRecords& records,
                         const std::function<void(std::string_view)>& announce, const std::stop_token& stop = {});

// The same for a file read here, into source, which the records view.
LoadResult LoadStatement(const std::string& path, SourceFile& source, StatementRecords& records,
                         const std::function<void(std::string_view)>& announce);
