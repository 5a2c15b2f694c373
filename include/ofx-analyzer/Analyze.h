#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "ofx-analyzer/Export.h"
#include "ofx-analyzer/Result.h"

namespace ofxanalyzer {

// What an analysis does beyond the parser and the content checks.
struct Options {
    // The checks to make, by id or family ("value" takes "value-date" and
    // the rest): an empty select takes every check, ignore leaves some out.
    std::vector<std::string> select;
    std::vector<std::string> ignore;
    // Also check the file against the OFX standard.
    bool validate = false;
    // Write the parser's outputs (NAME.OR1, and NAME.TR1 for a failed parse)
    // beside the file, as the program does; off, nothing is written.
    bool writeParserOutputs = false;
};

// Analyses the OFX file at path. Never throws: a failure is a Result with
// its status and error. Analyses on several threads at once share nothing.
OFX_ANALYZER_API Result Analyze(const std::string& path, const Options& options = {});

// Analyses a file's bytes, held in memory. The parser's outputs are never
// written for bytes.
OFX_ANALYZER_API Result AnalyzeBytes(std::span<const std::byte> bytes, const Options& options = {});
OFX_ANALYZER_API Result AnalyzeBytes(const std::string& bytes, const Options& options = {});

// Every check id an analysis can give.
OFX_ANALYZER_API std::vector<std::string> CheckIds();

// Splits a comma-separated list of check ids and families ("value") into
// its items, added to ids as Options::select and ignore take them. Returns
// the first item that names no check (empty when every one does).
OFX_ANALYZER_API std::string CheckIdsIn(const std::string& list, std::vector<std::string>& ids);

// The library's version, "MAJOR.MINOR.PATCH".
OFX_ANALYZER_API const char* Version();

}  // namespace ofxanalyzer
