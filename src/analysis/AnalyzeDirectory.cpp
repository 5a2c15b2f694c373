#include "analysis/AnalyzeDirectory.h"

#include <new>
#include <utility>

#include "analysis/CheckSequence.h"
#include "analysis/FindOfxFiles.h"
#include "analysis/LoadStatement.h"
#include "analysis/OutOfMemoryMessage.h"
#include "analysis/WriteReportFile.h"
#include "model/StatementRecords.h"
#include "parser/ParserSession.h"

namespace {

constexpr std::string_view kParseSuccess = "No Parse Errors\r\n\r\n";
constexpr std::string_view kParserOutput = "Parser output:\r\n";

// Follows a file's line in the pane when its report could not be written.
constexpr std::string_view kUnwrittenReport = "\tERROR -- Unable To Write Report File ";

constexpr const char* kPaneIntroduction =
    "Analyze Dir only analyzes OFX files.\r\nOutput for each file is in .OUT file.\r\n\r\n"
    "Files being processed:\r\n";

// One run over a directory: the pane lists the files, each file's findings
// go to its own report file.
class DirectoryRun {
public:
    DirectoryRun(std::string& fileName, std::string& reportText, AnalysisView& view, ParserStage parse)
        : m_directory(fileName), m_pane(reportText), m_view(view), m_parse(parse) {}

    void Run(const std::vector<std::string>& names) {
        const ParserLibraryHold loadedOnce;
        m_pane = kPaneIntroduction;
        Refresh();
        for (const std::string& name : names) {
            m_current = m_directory + name;
            AnalyzeOne(m_current, m_directory + name.substr(0, name.size() - 4) + ".OUT");
            m_records.Free();
        }
    }

    const std::string& CurrentFile() const { return m_current; }
    DirectoryOutcome& Outcome() { return m_outcome; }
    void FreeRecords() { m_records.Free(); }

private:
    void AnalyzeOne(const std::string& sourcePath, const std::string& outputPath) {
        m_pane += "\t" + sourcePath + "\r\n";
        Refresh();
        std::string fileReport;
        // A file too large for the memory gets a report saying so, and the
        // run goes on with the next file.
        try {
            ParseAndAnalyze(sourcePath, fileReport);
        } catch (const std::bad_alloc&) {
            m_records.Free();
            fileReport.append(kOutOfMemoryLine);
            m_outcome.outOfMemory = true;
        }
        if (fileReport.empty()) {
            return;  // an earlier report of this name stays as it is
        }
        m_outcome.anyReport = true;
        if (!WriteReportFile(outputPath, fileReport)) {
            m_outcome.unwrittenReports.push_back(outputPath);
            m_pane.append(kUnwrittenReport).append(outputPath).append("\r\n");
            Refresh();
        }
    }

    void ParseAndAnalyze(const std::string& sourcePath, std::string& fileReport) {
        std::string checkText;
        if (!m_parse(sourcePath, checkText)) {
            // The parser's own text follows, so the report says why.
            fileReport.append("\r\nFile Failed Parse.\r\n").append(kParserOutput).append(checkText);
            return;
        }
        // What the stage said beyond its success line (an output it could
        // not write) stays in the report.
        fileReport += std::string_view(checkText).starts_with(kParseSuccess)
                          ? std::string_view(checkText).substr(kParseSuccess.size())
                          : std::string_view(checkText);
        Analyze(sourcePath, fileReport);
    }

    // A file that cannot be read gets a report saying so, and the run goes
    // on with the next file.
    void Analyze(const std::string& sourcePath, std::string& fileReport) {
        const LoadResult loaded = LoadStatement(sourcePath, m_records, [](std::string_view) {});
        if (loaded != LoadResult::Loaded) {
            fileReport += LoadFailureLine(loaded);
            m_outcome.anyUnreadable = true;
            return;
        }
        RunChecks(fileReport);
    }

    // Each check writes into its own text; only a check that found something
    // leaves its heading in the file's report.
    void RunChecks(std::string& fileReport) {
        std::string checkText;
        for (const CheckStep& step : kCheckSequence) {
            step.run(m_records, checkText);
            if (!checkText.empty()) {
                fileReport.append(step.heading).append(checkText);
                checkText.clear();
            }
        }
    }

    void Refresh() { m_view.UpdateControls(m_directory, m_pane, true); }

    std::string& m_directory;
    std::string& m_pane;
    AnalysisView& m_view;
    ParserStage m_parse;
    StatementRecords m_records;
    std::string m_current;
    DirectoryOutcome m_outcome;
};

}  // namespace

DirectoryOutcome AnalyzeDirectory(std::string& fileName, std::string& reportText, AnalysisView& view,
                                  ParserStage parse) {
    view.SetButtonsEnabled(false);
    view.UpdateMembers(fileName, reportText);
    if (fileName.empty() || fileName.back() != '/') {
        fileName += '/';
        view.UpdateControls(fileName, reportText, false);
    }
    DirectoryRun run(fileName, reportText, view, parse);
    try {
        const auto names = FindOfxFiles(fileName);
        run.Outcome().searched = names.has_value();
        if (names && !names->empty()) {
            run.Run(*names);
        }
    } catch (const std::bad_alloc&) {
        run.FreeRecords();
        run.Outcome().outOfMemory = true;
        ShowOutOfMemory(view, run.CurrentFile().empty() ? fileName : run.CurrentFile());
    }
    run.FreeRecords();
    view.SetButtonsEnabled(true);
    view.ShowMessage("Completed Analyzing Directory.");
    return run.Outcome();
}
