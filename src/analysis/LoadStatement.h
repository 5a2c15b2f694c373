#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "analysis/StatementRecords.h"

// The report line of a run whose file cannot be read.
inline constexpr std::string_view kReadFailure = "Failed to Open Source File\r\n";

// Reads a file, normalises and tokenizes its text and builds its records.
// announce is called with the progress line of each stage as it begins
// ("Tokenizing Data", "Initializing Data Structures"). Returns false when
// the file cannot be read.
bool LoadStatement(const std::string& path, StatementRecords& records,
                   const std::function<void(std::string_view)>& announce);
