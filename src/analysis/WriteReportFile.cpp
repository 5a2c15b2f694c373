#include "analysis/WriteReportFile.h"

#include "io/ReplaceFile.h"

bool WriteReportFile(const std::string& path, const std::string& text, const std::string& statementPath) {
    return ReplaceFileWith(path, text, SourceMode(statementPath));
}
