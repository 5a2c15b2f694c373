#pragma once

#include <string>

class OutputRun;

// Writes text as its exact bytes to the file at path through the one
// safe-replace writer (ReplaceFileWith): any file of that name is replaced
// only once the whole text is written, with permissions no wider than those
// of the statement at statementPath (see ReplacingFile), and a failed or
// interrupted write leaves the older file as it was and nothing beside it.
// Returns false when the text could not be written in full or the new file
// could not take the old one's place. outputs, when given, is the run the
// file belongs to (OutputRun); otherwise it is a run of its own.
bool WriteReportFile(const std::string& path, const std::string& text, const std::string& statementPath,
                     OutputRun* outputs = nullptr);
