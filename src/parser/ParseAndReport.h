#pragma once

#include <functional>
#include <string>

// The parser stage: passes the file through the OFX parser component, writes
// its regenerated text beside the file (NAME.OR1) and, when the parse fails,
// its trace (NAME.TR1), and appends exactly one outcome to the report,
// followed by a line for each of those files that could not be written.
// Returns true when the file passed, whether or not its .OR1 was stored.
bool ParseAndReport(const std::string& path, std::string& report);

// The same stage writing NAME.OR1 and NAME.TR1 into outputFolder instead of
// beside the file, when outputFolder is not empty.
bool ParseAndReportInto(const std::string& path, std::string& report, const std::string& outputFolder);

// The parser stage as the runs call it; tests may stand in their own.
using ParserStage = std::function<bool(const std::string& path, std::string& report)>;
