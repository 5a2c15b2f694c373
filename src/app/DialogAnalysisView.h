#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "analysis/AnalysisView.h"

class CAnalyzerDlg;

// The runs' view of the main dialog, called on the run's worker thread.
// The pane's growth, the field and the progress wait here until the dialog
// takes them (every 50 ms, and before anything else the run shows), so a
// run over thousands of files hands the interface a few appends, not a copy
// of the report per line. Buttons and message boxes go to the interface
// thread as queued calls in the run's order; a box holds the run until the
// user closes it, or until the dialog gives the run up.
class DialogAnalysisView : public AnalysisView {
public:
    // What the run showed since the dialog last took it.
    struct Update {
        bool resetPane = false;  // paneText replaces the pane; otherwise it follows its end
        std::string paneText;
        std::optional<std::string> field;
        std::optional<RunProgress> progress;
    };

    explicit DialogAnalysisView(CAnalyzerDlg& dialog);

    // On the run's thread.
    void RunBegun() override;
    void RunEnded() override;
    void FileNameChanged(const std::string& fileName) override;
    void ReportRestarted() override;
    void ReportAppended(std::string_view text) override;
    void ShowMessage(const std::string& text) override;
    bool CancelRequested() override;
    void Progress(const RunProgress& progress) override;

    // Called on the run's thread as each stage, check or file begins, once
    // the dialog has it to show; a test holds the run there. Set before the run.
    using ProgressGate = std::function<void(const RunProgress&)>;
    void SetProgressGate(ProgressGate gate) { m_gate = std::move(gate); }

    // On the interface thread.
    Update TakeUpdate();
    void RequestCancel();
    // No box will be shown any more (the dialog is going): a run waiting for
    // one goes on at once, and later boxes are skipped.
    void Abandon();

private:
    void BoxClosed();
    void ApplyButtons(bool enabled);

    CAnalyzerDlg& m_dialog;
    ProgressGate m_gate;

    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;  // guards the members below
    std::condition_variable m_boxDone;
    Update m_pending;
    bool m_boxOpen = false;
    bool m_abandoned = false;
};
