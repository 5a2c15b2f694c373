#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/AnalysisView.h"
#include "analysis/AheadFrom.h"
#include "analysis/CheckFilter.h"
#include "io/Outcome.h"
#include "parser/ParseAndReport.h"
#include "report/Locate.h"
#include "report/LocatedFinding.h"

struct StatementRecords;

// How a run ended: Done once every stage ran; ParserFailed when the parser
// stage did not pass the file; as its load did when the file could not be
// read into the analysis (CannotOpen, ReadFailed, TooLarge, with the read's
// offset and error number); OutOfMemory; Stopped when cancelled.
struct RunOutcome : Outcome {
    bool findings = false;      // a check wrote something
    SeverityCounts severities;  // of what the checks wrote
};

// The single-file analysis started by the Analyze button: every stage of the
// pipeline over the file named in fileName, its progress and findings
// appended to reportText and shown through the view as the run goes. An
// empty parse is the parser stage itself (beside the file), which then tells
// the view how far it has come.
struct FileRunOptions {
    // When set, the run also gives the parser outcome, the read outcome and
    // every finding with its place in the file, for other forms of output.
    FileFindings* collect = nullptr;
    // Only findings and failures: no progress lines, no "No Parse Errors"
    // and no message of a completed run.
    bool quiet = false;
    // A file of at least this size is analysed while the parser stage runs
    // (AnalysisAhead).
    std::uint64_t analyseAheadFrom = kAnalyseAheadFrom;
    // Also check the file against the OFX standard, a stage after the
    // content checks.
    bool validate = false;
    // The checks to make, all when null.
    const CheckFilter* filter = nullptr;
    // Lends the threads of the analysis ahead, its checks and the .OR1's
    // writer; without one, the run does everything on the calling thread.
    Executor* executor = nullptr;
    // When set, shown the file's records and their text, with where that
    // text begins in the file, once every stage has run, before the run
    // frees them (a library's view of the file).
    std::function<void(const StatementRecords&, const TextOrigin&)> readRecords;
};
RunOutcome AnalyzeFile(std::string& fileName, std::string& reportText, AnalysisView& view,
                       const ParserStage& parse = {}, const FileRunOptions& options = {});

// The status of a run as the findings' forms name it.
const char* RunStatusName(Ending run);

// Whether a run ended because its file could not be read into the analysis.
bool FailedRead(Ending run);

// Records the parser stage in what a collecting run gives: its outcome, its
// text in the report, and each error with its place.
void CollectParserStage(FileFindings& out, bool passed, std::string_view report, const ParserErrors& errors);
