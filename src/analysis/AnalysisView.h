#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The stage a run is in, for a progress display.
enum class RunStage { Parser, Records, Checks, Files };

// Where a run stands: done of total steps of its stage (total 0: a stage
// with no measure of its own, such as the parser stage).
struct RunProgress {
    RunStage stage = RunStage::Parser;
    std::size_t done = 0;
    std::size_t total = 0;
};

// The report's last line when the user stopped the run between two stages
// or two files.
inline constexpr std::string_view kRunCancelledLine = "Analysis Cancelled By The User\r\n";

// What a run does to the window it was started from. The dialog implements
// it with its controls, the command line with its output streams.
class AnalysisView {
public:
    virtual ~AnalysisView() = default;

    // Disables, or enables, the five buttons in the order Browse, Analyze,
    // Analyze Dir, Exit, View File.
    virtual void SetButtonsEnabled(bool enabled) = 0;
    // Data exchange towards the members: the filename field into fileName,
    // the output pane into reportText.
    virtual void UpdateMembers(std::string& fileName, std::string& reportText) = 0;
    // Data exchange towards the controls (both texts whole); with repaintPane
    // the output pane is repainted at once.
    virtual void UpdateControls(const std::string& fileName, const std::string& reportText,
                                bool repaintPane) = 0;
    // A modal information box owned by the window, with the program's caption.
    virtual void ShowMessage(const std::string& text) = 0;
    // Asked at each stage boundary of a file and before each file of a
    // directory: true stops the run there. A view on another thread than the
    // run's answers from a flag it shares with it.
    virtual bool CancelRequested() { return false; }
    // Told as each stage, check or file begins.
    virtual void Progress(const RunProgress&) {}
    // Told when the run starts its report (or the pane's list) anew: until
    // the next restart, every later report only adds to the one before.
    virtual void ReportRestarted() {}
};

inline constexpr const char* kMessageCaption = "Tallora OFX Investment Analyzer";
