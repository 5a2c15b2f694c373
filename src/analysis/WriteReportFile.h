#pragma once

#include <string>

// Creates the file at path, replacing any file of that name, and writes text
// into it as its exact bytes. Returns false when the file cannot be created.
bool WriteReportFile(const std::string& path, std::string text);
