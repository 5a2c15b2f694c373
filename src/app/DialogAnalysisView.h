#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ofx-analyzer/RunObserver.h"

using ofxanalyzer::RunProgress;
using ofxanalyzer::RunStage;

// The runs' view of the main dialog, called on the run's worker thread.
// The pane's growth, the field and the progress wait here until the dialog
// takes them (every 50 ms), so a run over thousands of files hands the
// interface a few appends, not a copy of the report per line. The buttons
// are the dialog's own: they stay held until the run has ended (RunBegun and
// RunEnded need nothing here). The run's
// messages are kept, and the dialog shows them in its end box, once the run
// has ended, with what the run came to.
class DialogAnalysisView : public ofxanalyzer::RunObserver {
public:
    // What the run showed since the dialog last took it.
    struct Update {
        bool resetPane = false;  // paneText replaces the pane; otherwise it follows its end
        std::string paneText;
        std::optional<std::string> field;
        std::optional<RunProgress> progress;
    };

    DialogAnalysisView() = default;

    // On the run's thread.
    void FileNameChanged(const std::string& fileName) override;
    void ReportRestarted() override;
    void ReportAppended(std::string_view text) override;
    void ShowMessage(const std::string& text) override;
    bool CancelRequested() override;
    const std::atomic<bool>* CancelFlag() const override { return &m_cancel; }
    void Progress(const RunProgress& progress) override;

    // Called on the run's thread as each stage, check or file begins, once
    // the dialog has it to show; a test holds the run there. Set before the run.
    using ProgressGate = std::function<void(const RunProgress&)>;
    void SetProgressGate(ProgressGate gate) { m_gate = std::move(gate); }

    // On the interface thread.
    Update TakeUpdate();
    void RequestCancel();
    // Once the run has ended: its messages in order, and how many files of
    // a directory it delivered.
    std::vector<std::string> Messages();
    std::size_t FilesDelivered();

private:
    ProgressGate m_gate;

    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;  // guards the members below
    Update m_pending;
    std::vector<std::string> m_messages;
    std::size_t m_filesDelivered = 0;
};
