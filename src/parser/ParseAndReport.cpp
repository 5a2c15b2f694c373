/*
 * Runs one file through the parser and turns the way it ended into report text. ParseAndReport and
 * the callable from ParserStageInto both go through ParseAndReportInto, which chooses the base
 * name for the outputs, and on to ParseAndReportAs, which loads the parser, runs it and words the
 * outcome. Text is only ever appended to the report, the parser's own error text ahead of the
 * outcome line. The optional pointers carry the same result as values and may each be null.
 */
#include "parser/ParseAndReport.h"

#include <filesystem>
#include <memory>
#include <new>
#include <utility>

#include "io/ReplaceFile.h"
#include "parser/IOfxParser.h"
#include "parser/ParserOutputNames.h"
#include "parser/ParserSession.h"
#include "parser/RunParser.h"

namespace {

constexpr const char* kFilenameInvalid = "Filename Invalid In Parse Routine\r\n\r\n";
constexpr const char* kWouldOverwriteSource =
    "ERROR -- Parser Output Would Overwrite The Source File (a .OR1 or .TR1 file cannot be parsed)\r\n\r\n";
constexpr const char* kUnableToLoad = "ERROR -- Parser Unable To Load\r\n\r\n";
constexpr const char* kUnknownFailure =
    "ERROR -- File not found, File empty, Out of Memory, or Unknown Parse Failure\r\n\r\n";
constexpr const char* kNoParseErrors = "No Parse Errors\r\n\r\n";
constexpr const char* kTooLarge = "ERROR -- File Too Large For The Parser (2 GiB Or More)\r\n\r\n";
constexpr const char* kOutOfMemory = "ERROR -- Out Of Memory In The Parser\r\n\r\n";
constexpr const char* kErrorLimit =
    "ERROR -- Parser Stopped At Its Limit Of 100 Errors, The Rest Of The File Not Checked\r\n\r\n";
constexpr const char* kUnwritable = "ERROR -- Parser Output Could Not Be Written: ";
constexpr const char* kOutcomeEnd = "\r\n\r\n";

static_assert(kParserErrorLimit == 100, "kErrorLimit names the limit");

// Releases the parser however the call ends.
class LoadedParserScope {
public:
    LoadedParserScope() = default;
    LoadedParserScope(const LoadedParserScope&) = delete;
    LoadedParserScope& operator=(const LoadedParserScope&) = delete;
    // Declared after CreateParser has succeeded, so a parser that failed to load is not released
    // here.
    ~LoadedParserScope() { ReleaseParser(); }
};

}  // namespace

bool ParseAndReport(const std::string& path, std::string& report) { return ParseAndReportInto(path, report, {}); }

ParserStage ParserStageInto(std::string outputFolder, Executor* executor, OutputRun* outputs,
                            const std::atomic<bool>* stop) {
    // A shared pointer because the returned std::function can be copied: the copies then use one
    // OutputRun, which lives as long as the last of them.
    std::shared_ptr<OutputRun> own = outputs != nullptr ? nullptr : std::make_shared<OutputRun>();
    // The raw pointer used by the call points either to the caller's run or to the one that own
    // keeps alive in the same closure.
    return [folder = std::move(outputFolder), executor, own, outputs = own ? own.get() : outputs, stop](
               const std::string& path, const SourceFile& source, std::string& report, ParserErrors& errors) {
        bool outOfMemory = false;
        // The null argument is stopped: a caller of the stage sees a stop only as false with
        // nothing added to the report.
        const bool passed = ParseAndReportInto(path, report, folder, {}, &errors, executor, &source, &outOfMemory, stop,
                                               nullptr, outputs);
        // Thrown only after the call has returned, when the report already holds the out of memory
        // line.
        if (outOfMemory) {
            throw std::bad_alloc();
        }
        return passed;
    };
}

bool ParseAndReportInto(const std::string& path, std::string& report, const std::string& outputFolder,
                        const ParserProgress& progress, ParserErrors* errors, Executor* executor,
                        const SourceFile* source, bool* outOfMemory, const std::atomic<bool>* stop, bool* stopped,
                        OutputRun* outputs) {
    std::string base = ParserOutputBase(path);
    if (base.empty()) {
        // This path never reaches ParseAndReportAs, which does the clearing otherwise, so errors
        // of an earlier file would remain.
        if (errors != nullptr) {
            errors->clear();
        }
        report += kFilenameInvalid;
        return false;
    }
    if (!outputFolder.empty()) {
        // Only the last part of the base is kept: "in/A" with the folder "out" gives "out/A".
        base = (std::filesystem::path(outputFolder) / std::filesystem::path(base).filename()).string();
    }
    return ParseAndReportAs(path, base, report, progress, errors, executor, source, outOfMemory, stop, stopped,
                            outputs);
}

bool ParseAndReportAs(const std::string& path, const std::string& outputBase, std::string& report,
                      const ParserProgress& progress, ParserErrors* errors, Executor* executor,
                      const SourceFile* source, bool* outOfMemory, const std::atomic<bool>* stop, bool* stopped,
                      OutputRun* outputs) {
    if (errors != nullptr) {
        errors->clear();
    }
    // An empty base gives empty names, not a bare ".OR1", and empty names stand for no output.
    const std::string or1Name = outputBase.empty() ? std::string() : outputBase + ".OR1";
    const std::string tr1Name = outputBase.empty() ? std::string() : outputBase + ".TR1";
    // Checked before the parser runs, since by the time it writes its outputs the source could
    // already be replaced.
    if (!outputBase.empty() && OutputsWouldOverwriteSource(path, or1Name, tr1Name)) {
        report += kWouldOverwriteSource;
        return false;
    }
    if (FAILED(CreateParser())) {
        report += kUnableToLoad;
        return false;
    }
    const LoadedParserScope loaded;
    ParserRun run = RunParser(path, or1Name, tr1Name, progress, executor, source, stop, outputs);
    // Added before the outcome, so the errors come first and the closing line after them.
    report += run.errorText;
    if (errors != nullptr) {
        *errors = std::move(run.errors);
    }
    switch (run.outcome.status) {
    case Ending::Done: report += kNoParseErrors; break;
    case Ending::ParserFaulty:
        // The error text already tells of the failure; a line is added only when the parse gave up
        // early and later errors may be unreported.
        if (run.errorLimitReached) {
            report += kErrorLimit;
        }
        break;
    // These three share one message, so the report alone does not tell them apart.
    case Ending::CannotOpen:
    case Ending::ReadFailed:
    case Ending::ParserFailed: report += kUnknownFailure; break;
    case Ending::TooLarge: report += kTooLarge; break;
    // Adds no outcome line; the flag is how a caller tells a stop from a failed parse.
    case Ending::Stopped:
        if (stopped != nullptr) {
            *stopped = true;
        }
        break;
    case Ending::OutOfMemory:
        report += kOutOfMemory;
        if (outOfMemory != nullptr) {
            *outOfMemory = true;
        }
        break;
    }
    // An output that could not be stored is no fault of the file: the
    // outcome above stands, and this line follows it.
    for (const std::string& output : run.unwritable) {
        report += kUnwritable;
        report += output;
        report += kOutcomeEnd;
    }
    // Depends on the parse alone: a file that passed returns true even when unwritable outputs
    // were listed.
    return run.outcome.Done();
}
