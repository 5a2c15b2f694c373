/*
 * Looks up the statement's mode first, then hands it with the text to ReplaceFileWith, in the
 * given run or alone.
 */
#include "analysis/WriteReportFile.h"

#include "io/ReplaceFile.h"

bool WriteReportFile(const std::string& path, const std::string& text, const std::string& statementPath,
                     OutputRun* outputs) {
    const mode_t sourceMode = SourceMode(statementPath);
    return outputs != nullptr ? ReplaceFileWith(*outputs, path, text, sourceMode)
                              : ReplaceFileWith(path, text, sourceMode);
}
