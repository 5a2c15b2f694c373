#include "analysis/AnalyzeDirectory.h"

#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "analysis/AnalysisAhead.h"
#include "analysis/AnalyzeFile.h"
#include "analysis/StandardStage.h"
#include "checks/CheckSequence.h"
#include "report/ReportText.h"
#include "analysis/FindOfxFiles.h"
#include "analysis/InOrderJobs.h"
#include "analysis/LoadStatement.h"
#include "analysis/OutOfMemoryMessage.h"
#include "analysis/WriteReportFile.h"
#include "io/ReplaceFile.h"
#include "model/StatementRecords.h"
#include "parser/ParserSession.h"
#include "report/Locate.h"

namespace {

constexpr std::string_view kParseSuccess = "No Parse Errors\r\n\r\n";
constexpr std::string_view kParserOutput = "Parser output:\r\n";

// Follows a file's line in the pane when its report could not be written.
constexpr std::string_view kUnwrittenReport = "\tERROR -- Unable To Write Report File ";

constexpr const char* kPaneIntroduction =
    "Analyze Dir only analyzes OFX files.\r\nOutput for each file is in .OUT file.\r\n\r\n"
    "Files being processed:\r\n";
// The same without the promise of .OUT files, for a run that writes none.
constexpr const char* kPaneIntroductionWithoutReports =
    "Analyze Dir only analyzes OFX files.\r\n\r\n"
    "Files being processed:\r\n";

// What one file of a directory gives: its report and what the outcome
// learns of it. Made on any thread; handed on in the order of the files.
struct DirectoryFile {
    std::string report;
    bool unreadable = false;
    bool outOfMemory = false;
    bool failedParse = false;
    bool cancelled = false;  // not analysed: the run was stopped before it
    FileFindings findings;
};

// Whether the file as read could not be opened, or held no byte (it
// vanished, was emptied or may not be read).
bool Unreadable(const SourceFile& source) {
    switch (source.read.status) {
    case Ending::Done: return source.fileBytes == 0;
    case Ending::CannotOpen:
    case Ending::ReadFailed: return true;
    default: break;
    }
    return false;
}

// One file's stages, owning everything the file needs while they run.
class DirectoryFileRun {
public:
    DirectoryFileRun(const ParserStage& parse, bool collect, std::uint64_t analyseAheadFrom,
                     const DirectoryOptions& options, const std::atomic<bool>* cancel)
        : m_parse(parse),
          m_cancel(cancel),
          m_collect(collect),
          m_place(collect && options.placeFindings),
          m_aheadFrom(analyseAheadFrom),
          m_validate(options.validate),
          m_filter(options.filter),
          m_executor(options.executor) {}

    DirectoryFile Run(const std::string& sourcePath) {
        DirectoryFile file;
        file.findings.path = sourcePath;
        // A file too large for the memory gets a report saying so, and the
        // run goes on with the next file.
        try {
            ParseAndAnalyze(sourcePath, file);
        } catch (const std::bad_alloc&) {
            m_records.Free();
            m_findings.clear();
            file.report.append(kOutOfMemoryLine);
            file.outOfMemory = true;
            file.findings.status = RunStatusName(Ending::OutOfMemory);
        }
        m_records.Free();
        m_source = SourceFile();
        return file;
    }

private:
    void ParseAndAnalyze(const std::string& sourcePath, DirectoryFile& file) {
        std::string checkText;
        ParserErrors errors;
        // Read once: both stages take views of the same bytes.
        ReadSourceFile(sourcePath, m_source, m_executor);
        AnalysisAhead ahead(m_source, m_aheadFrom, m_executor, {m_validate, m_filter});
        const bool passed = m_parse(sourcePath, m_source, checkText, errors);
        // A cancel that stopped the parser stage leaves the file as one not
        // begun (a stage that stops writes nothing).
        if (!passed && m_cancel != nullptr && m_cancel->load(std::memory_order_relaxed)) {
            file.cancelled = true;
            return;
        }
        if (m_collect) {
            CollectParserStage(file.findings, passed, checkText, errors);
        }
        if (!passed) {
            // The parser's own text follows, so the report says why.
            file.report.append("\r\nFile Failed Parse.\r\n").append(kParserOutput).append(checkText);
            file.findings.status = RunStatusName(Ending::ParserFailed);
            file.failedParse = true;
            // A file that vanished, was emptied or may not be read fails the
            // parser stage for that reason: it is one that could not be read.
            file.unreadable = Unreadable(m_source);
            return;
        }
        // What the stage said beyond its success line (an output it could
        // not write) stays in the report.
        file.report += std::string_view(checkText).starts_with(kParseSuccess)
                           ? std::string_view(checkText).substr(kParseSuccess.size())
                           : std::string_view(checkText);
        Analyze(ahead, file);
    }

    // A file that cannot be read gets a report saying so, and the run goes
    // on with the next file.
    void Analyze(AnalysisAhead& ahead, DirectoryFile& file) {
        const Outcome loaded = ahead.Load(m_records, [](std::string_view) {});
        file.findings.readOutcome = LoadResultName(loaded.status);
        if (!loaded.Done()) {
            file.report += LoadFailureLine(loaded.status);
            file.unreadable = true;
            file.findings.status = RunStatusName(loaded.status);
            return;
        }
        RunChecks(ahead, file);
        if (m_validate) {
            std::vector<Finding> found = ahead.CheckStandard();
            if (!found.empty()) {
                file.report.append(kStandardStageLine);
                AppendFindingsText(file.report, found);
            }
            Count(found, file);
            file.findings.hasFindings = file.findings.hasFindings || CountsAsFinding(found);
            KeepFindings(found);
        }
        if (m_place) {
            PlaceFindings(TextOriginOf(m_source.text, m_source.markup), m_findings, m_records.source, file.findings);
        }
    }

    // Only a check that found something leaves its heading in the file's
    // report.
    void RunChecks(AnalysisAhead& ahead, DirectoryFile& file) {
        std::string& fileReport = file.report;
        std::vector<Finding> found;
        for (std::size_t step = 0; step < kCheckSequence.size(); ++step) {
            ahead.Check(step, m_records, FindingSink(found));
            KeepAllowed(found, m_filter);
            file.findings.hasFindings = file.findings.hasFindings || !found.empty();
            Count(found, file);
            if (!found.empty()) {
                fileReport.append(kCheckSequence[step].heading);
                AppendFindingsText(fileReport, found);
            }
            KeepFindings(found);
        }
    }

    static void Count(const std::vector<Finding>& found, DirectoryFile& file) {
        for (const Finding& finding : found) {
            file.findings.severities.Add(finding.severity);
        }
    }

    void KeepFindings(std::vector<Finding>& found) {
        if (m_place) {
            FindingSink(m_findings).Append(found);
        }
        found.clear();
    }

    const ParserStage& m_parse;
    const std::atomic<bool>* m_cancel;  // the view's cancel flag, when it has one
    bool m_collect;                     // the callback is told each file's outcome
    bool m_place;                       // and its findings with their places
    std::uint64_t m_aheadFrom;
    bool m_validate;
    const CheckFilter* m_filter;
    Executor* m_executor;
    std::vector<Finding> m_findings;
    SourceFile m_source;  // the file as read once for its stages, which the records view
    StatementRecords m_records;
};

// One run over a directory: the pane lists the files, each file's findings
// go to its own report file.
class DirectoryRun {
public:
    DirectoryRun(std::string& fileName, std::string& reportText, AnalysisView& view, const ParserStage& parse,
                 const DirectoryOptions& options)
        : m_directory(fileName),
          m_pane(reportText),
          m_view(view),
          m_feed(view, reportText),
          m_parse(parse),
          m_options(options),
          m_outputs(options.outputs != nullptr ? *options.outputs : m_ownOutputs.emplace()) {}

    void Run(const std::vector<std::string>& names) {
        m_pane = m_options.writeReports ? kPaneIntroduction : kPaneIntroductionWithoutReports;
        m_feed.Restart();
        Refresh();
        m_outcome.files = names.size();
        const bool collect = static_cast<bool>(m_options.findings);
        const std::uint64_t analyseAheadFrom = m_options.jobs == 1 ? m_options.analyseAheadFrom : UINT64_MAX;
        // The parser's library stays loaded on this thread for all its files
        // (the executor's workers keep it as their maker says), and each
        // file's stages own their memory.
        const ParserLibraryHold hold;
        RunInOrder<DirectoryFile>(
            m_options.executor, names.size(), m_options.jobs,
            [&](std::size_t index) {
                // A cancel stops the run at the next file not yet begun.
                if (m_cancelAsked.load() || m_view.CancelRequested()) {
                    m_cancelAsked = true;
                    DirectoryFile skipped;
                    skipped.cancelled = true;
                    return skipped;
                }
                return DirectoryFileRun(m_parse, collect, analyseAheadFrom, m_options, m_view.CancelFlag())
                    .Run(m_directory + names[index]);
            },
            [&](std::size_t index, DirectoryFile& file) {
                // After a file the cancel stopped, none is delivered, though
                // another job may have finished it.
                if (file.cancelled || m_outcome.cancelled) {
                    if (!m_outcome.cancelled) {
                        m_outcome.cancelled = true;
                        m_pane.append(kRunCancelledLine);
                        Refresh();
                    }
                    return;
                }
                m_view.Progress({RunStage::Files, index, names.size()});
                Deliver(names[index], file);
            });
        if (!m_outcome.cancelled) {
            m_view.Progress({RunStage::Files, names.size(), names.size()});
        }
    }

    const std::string& CurrentFile() const { return m_current; }
    DirectoryOutcome& Outcome() { return m_outcome; }

private:
    // Made on the thread that delivers every file, once for each: what it
    // builds reuses the room of the file before.
    void Deliver(const std::string& name, DirectoryFile& file) {
        m_current.assign(m_directory).append(name);
        const std::string& sourcePath = m_current;
        m_pane.append("\t").append(sourcePath).append("\r\n");
        Refresh();
        if (file.unreadable) {
            m_outcome.unreadableFiles.push_back(sourcePath);
        }
        m_outcome.outOfMemory = m_outcome.outOfMemory || file.outOfMemory;
        m_outcome.failedParse += file.failedParse ? 1 : 0;
        m_outcome.withFindings += file.findings.hasFindings ? 1 : 0;
        if (m_options.findings) {
            m_options.findings(file.findings);
        }
        if (file.report.empty()) {
            return;  // an earlier report of this name stays as it is
        }
        ++m_outcome.reports;
        const std::string outputPath = m_directory + name.substr(0, name.rfind('.')) + ".OUT";
        if (m_options.writeReports && !WriteReportFile(outputPath, file.report, sourcePath, &m_outputs)) {
            m_outcome.unwrittenReports.push_back(outputPath);
            m_pane.append(kUnwrittenReport).append(outputPath).append("\r\n");
            Refresh();
        } else {
            m_outcome.writtenReports.push_back(outputPath);
        }
    }

    void Refresh() { m_feed.Flush(); }

    std::string& m_directory;
    std::string& m_pane;
    AnalysisView& m_view;
    ReportFeed m_feed;
    const ParserStage& m_parse;
    const DirectoryOptions& m_options;
    std::optional<OutputRun> m_ownOutputs;
    OutputRun& m_outputs;
    std::string m_current;
    DirectoryOutcome m_outcome;
    std::atomic<bool> m_cancelAsked{false};
};

}  // namespace

DirectoryOutcome AnalyzeDirectory(std::string& fileName, std::string& reportText, AnalysisView& view,
                                  const ParserStage& parse, const DirectoryOptions& options) {
    view.RunBegun();
    if (fileName.empty() || fileName.back() != '/') {
        fileName += '/';
        view.FileNameChanged(fileName);
    }
    DirectoryRun run(fileName, reportText, view, parse, options);
    try {
        const OfxListing listing = options.listing != nullptr ? OfxListing{} : ListOfxFiles(fileName);
        const OfxListing& chosen = options.listing != nullptr ? *options.listing : listing;
        run.Outcome().searched = chosen.searched;
        if (chosen.searched && !chosen.names.empty()) {
            run.Run(chosen.names);
        }
    } catch (const std::bad_alloc&) {
        run.Outcome().outOfMemory = true;
        ShowOutOfMemory(view, run.CurrentFile().empty() ? fileName : run.CurrentFile());
    }
    view.RunEnded();
    if (!run.Outcome().cancelled) {
        view.ShowMessage("Completed Analyzing Directory.");
    }
    return run.Outcome();
}
