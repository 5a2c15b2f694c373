#include "analysis/WriteReportFile.h"

#include "io/ReplaceFile.h"

bool WriteReportFile(const std::string& path, const std::string& text) { return ReplaceFileWith(path, text); }
