#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/AnalysisView.h"
#include "analysis/AheadFrom.h"
#include "analysis/CheckFilter.h"
#include "analysis/FindOfxFiles.h"
#include "parser/ParseAndReport.h"
#include "report/LocatedFinding.h"

struct DirectoryOutcome {
    bool searched = false;  // the directory could be searched
    std::vector<std::string>
        unreadableFiles;           // files that could not be read, by the parser stage or the analysis, in file order
    bool outOfMemory = false;      // memory gave out on a file (its report says so) or ended the run
    bool cancelled = false;        // the user stopped the run before its last file
    std::size_t files = 0;         // .ofx files found
    std::size_t reports = 0;       // files that got a .OUT report
    std::size_t failedParse = 0;   // files that failed the parser stage
    std::size_t withFindings = 0;  // files with a finding that counts for the exit status (no note alone)
    std::vector<std::string> unwrittenReports;  // .OUT files that could not be written whole
    std::vector<std::string> writtenReports;    // .OUT files written, in file order

    bool AnyReport() const { return reports > 0; }  // some file got a .OUT report
    bool AnyUnreadable() const { return !unreadableFiles.empty(); }
};

struct DirectoryOptions {
    unsigned jobs = 1;  // files analysed at once; reports and outputs come in file order all the same
    // Given every file's findings with their places, in file order, when set.
    std::function<void(FileFindings&)> findings;
    // False: the findings are not placed and not given, only each file's
    // outcome (its status, whether it has findings), which is all a text
    // run's summary needs.
    bool placeFindings = true;
    // With one job, a file of at least this size is analysed while the
    // parser stage runs (AnalysisAhead); with more, the jobs keep the
    // processors busy already.
    std::uint64_t analyseAheadFrom = kAnalyseAheadFrom;
    // Also check each file against the OFX standard (FileRunOptions).
    bool validate = false;
    // The checks to make, all when null.
    const CheckFilter* filter = nullptr;
    // Runs the jobs, and the analysis ahead with one; without one, the
    // files go one after the other on the calling thread.
    Executor* executor = nullptr;
    // The files to analyse, listed beforehand; when null, the run lists the
    // directory as listingOptions say (its *.ofx files when null too).
    const OfxListing* listing = nullptr;
    const ListingOptions* listingOptions = nullptr;
    // Shown the run's own listing before its first file: false ends the run
    // there, with no file analysed.
    std::function<bool(const OfxListing&)> listed;
    // With several jobs, files are analysed while the run's own listing is
    // still read, in the order the folder gives them, and each result is
    // kept for its turn. Only for a run whose parser stage writes nothing:
    // the parser's outputs are named in the sorted order of the files.
    bool analyseWhileListing = false;
    bool writeReports = true;  // false: no .OUT is written, though counted
    // The run the .OUT files belong to (OutputRun); the directory run's own
    // when null.
    OutputRun* outputs = nullptr;
};

// The directory analysis started by the Analyze Dir button: every *.ofx file
// of the directory named in fileName goes through the same stages as a
// single-file run, and each file's findings are written to a .OUT file
// beside it. The pane lists the files processed.
DirectoryOutcome AnalyzeDirectory(std::string& fileName, std::string& reportText, AnalysisView& view,
                                  const ParserStage& parse = ParserStageInto({}), const DirectoryOptions& options = {});
