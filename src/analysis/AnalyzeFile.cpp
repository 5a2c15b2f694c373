#include "analysis/AnalyzeFile.h"

#include <new>
#include <utility>

#include "analysis/CheckSequence.h"
#include "analysis/LoadStatement.h"
#include "analysis/OutOfMemoryMessage.h"
#include "model/StatementRecords.h"

namespace {

// One run over one file: the report grows line by line and the pane is
// refreshed after nearly every step, since the run holds the thread.
class FileRun {
public:
    FileRun(std::string& fileName, std::string& reportText, AnalysisView& view, ParserStage parse)
        : m_fileName(fileName), m_report(reportText), m_view(view), m_parse(parse) {}

    RunOutcome Run() {
        m_report.clear();
        Refresh();
        Say("Running Data Through Parser\r\n");
        m_view.Progress({RunStage::Parser, 0, 0});
        if (!m_parse(m_fileName, m_report)) {
            m_view.ShowMessage("File Failed Parse.");
            Refresh();
            return {RunStatus::FailedParse, false};
        }
        Refresh();
        if (Stopped()) {
            return {RunStatus::Cancelled, false};
        }
        Say("Reading Data Into Buffer\r\n");
        m_view.Progress({RunStage::Records, 0, 0});
        const LoadResult loaded = LoadStatement(m_fileName, m_records, [this](std::string_view line) { Say(line); });
        if (loaded != LoadResult::Loaded) {
            Say(LoadFailureLine(loaded));
            return {RunStatus::FailedRead, false};
        }
        if (Stopped()) {
            return {RunStatus::Cancelled, false};
        }
        Say("Analyzing Data\r\n");
        const bool findings = RunChecks();
        if (m_cancelled) {
            return {RunStatus::Cancelled, findings};
        }
        Say("Done Analyzing File\r\n");
        m_view.ShowMessage("Completed Analyzing File.");
        return {RunStatus::Completed, findings};
    }

    void FreeRecords() { m_records.Free(); }

private:
    bool RunChecks() {
        bool findings = false;
        for (std::size_t i = 0; i < kCheckSequence.size(); ++i) {
            const CheckStep& step = kCheckSequence[i];
            // Each check with a progress line of its own begins a stage.
            if (i > 0 && !step.progressLine.empty() && Stopped()) {
                break;
            }
            m_view.Progress({RunStage::Checks, i, kCheckSequence.size()});
            if (!step.progressLine.empty()) {
                Say(step.progressLine);
            }
            const std::size_t before = m_report.size();
            step.run(m_records, m_report);
            findings = findings || m_report.size() != before;
            Refresh();
        }
        return findings;
    }

    // A cancel asked for since the last boundary ends the report with a line
    // saying so.
    bool Stopped() {
        m_cancelled = m_view.CancelRequested();
        if (m_cancelled) {
            Say(kRunCancelledLine);
        }
        return m_cancelled;
    }

    void Say(std::string_view line) {
        m_report.append(line);
        Refresh();
    }

    void Refresh() { m_view.UpdateControls(m_fileName, m_report, true); }

    std::string& m_fileName;
    std::string& m_report;
    AnalysisView& m_view;
    ParserStage m_parse;
    StatementRecords m_records;
    bool m_cancelled = false;
};

}  // namespace

RunOutcome AnalyzeFile(std::string& fileName, std::string& reportText, AnalysisView& view,
                       ParserStage parse) {
    view.SetButtonsEnabled(false);
    view.UpdateMembers(fileName, reportText);
    RunOutcome outcome;
    FileRun run(fileName, reportText, view, parse);
    try {
        outcome = run.Run();
    } catch (const std::bad_alloc&) {
        run.FreeRecords();
        outcome = {RunStatus::OutOfMemory, false};
        // The report says why it stops short, as long as a line still fits.
        try {
            reportText.append(kOutOfMemoryLine);
            view.UpdateControls(fileName, reportText, true);
        } catch (const std::bad_alloc&) {
        }
        ShowOutOfMemory(view, fileName);
    }
    run.FreeRecords();
    view.SetButtonsEnabled(true);
    return outcome;
}
