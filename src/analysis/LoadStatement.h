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

// Reads a file, normalises and tokenizes its text and builds its records.
// announce is called with the progress line of each stage as it begins
// ("Tokenizing Data", "Initializing Data Structures"). A file that cannot be
// read, or is too large, gives no records. identity, when given, receives
// the file's identity as it was opened for the reading. A stop asked for
// through stop ends the load early with Stopped and no records.
LoadResult LoadStatement(const std::string& path, StatementRecords& records,
                         const std::function<void(std::string_view)>& announce, FileIdentity* identity = nullptr,
                         const std::stop_token& stop = {});
