#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ofx-analyzer/Result.h"
#include "ofx-analyzer/Run.h"
#include "ofx-analyzer/RunObserver.h"

// The texts of the dialog's status line: where a run stands while it goes
// on, and what it came to once it has ended. They are the dialog's own and
// never part of a report.

// A count with a comma between each group of three digits: 5,001.
std::string GroupedCount(std::size_t count);

// "Running the parser", "Check 3 of 7", "file 1,204 of 5,001".
std::string ProgressText(const ofxanalyzer::RunProgress& progress);

// Where the progress bar stands, as value of maximum: a directory run by
// files; a file run by stages, the records one step and each check one,
// with the parser stage, which has no measure, as a busy bar (maximum 0).
struct ProgressBarSteps {
    std::size_t value = 0;
    std::size_t maximum = 0;
};
ProgressBarSteps ProgressBarFor(const ofxanalyzer::RunProgress& progress);

// The findings of a completed single-file report: its lines after the
// parser and reading stages that begin with ERROR or WARNING.
std::size_t CountFindings(std::string_view report);

// "No findings", "3 findings", or what stopped the run, followed by the
// parser's output files that the run wrote and those it could not write
// (their file names), with the reason where one is known.
std::string FileRunSummary(ofxanalyzer::Status status, std::string_view report,
                           const std::vector<std::string>& writtenFiles,
                           const std::vector<std::string>& unwrittenFiles = {},
                           const std::string& unwrittenReason = {});

// "1 of 5,001 files got a .OUT report; 2 failed the parser", and what else
// went wrong; a cancelled run says how many files it analysed (delivered)
// before it stopped. Reports that could not be written are not counted as
// got.
std::string DirectoryRunSummary(const ofxanalyzer::DirectoryResult& outcome, std::size_t delivered = 0,
                                const std::string& unwrittenReason = {});

// The parser outputs that the parser stage's text says it could not write
// (their paths), in order.
std::vector<std::string> UnwrittenParserOutputs(std::string_view parserReport);

// Why a file cannot be written at path, as the system says it ("Permission
// denied"), or empty when nothing stands in the way that can be seen.
std::string WriteProblem(const std::string& path);

// Why Analyze cannot analyse the file named (an empty field, a missing
// path, a folder, a file that cannot be read or holds nothing), or empty
// when it can.
std::string FileProblem(const std::string& path);

// Why Analyze Dir cannot analyse the folder it was given (a missing path, a
// file, a folder that cannot be searched or holds no .ofx file), or empty
// when it can. folder ends in "/".
std::string FolderProblem(const std::string& folder);
