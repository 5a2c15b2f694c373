#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace ofxanalyzer {

// The stage a run is in, for a progress display.
enum class RunStage { Parser, Records, Checks, Files };

// Where a run stands: done of total steps of its stage (total 0: a stage
// with no measure of its own, such as the parser stage).
struct RunProgress {
    RunStage stage = RunStage::Parser;
    std::size_t done = 0;
    std::size_t total = 0;
};

// What a run tells the window it was started from, as it goes: a sink of
// the run's events. The dialog shows them with its controls, the command
// line on its output streams. Called on the run's thread.
class RunObserver {
public:
    virtual ~RunObserver() = default;

    // The run begins, and ends: between the two the window takes no other
    // run (the dialog's buttons are disabled).
    virtual void RunBegun() {}
    virtual void RunEnded() {}
    // The run names what it analyses otherwise than it was given (a
    // directory gains its "/"); the filename field shows it.
    virtual void FileNameChanged(const std::string& /*fileName*/) {}
    // The run starts its report (or the pane's list) anew: until the next
    // restart, every later text only adds to the one before.
    virtual void ReportRestarted() {}
    // Text the report gained, in order; the whole report is what was given
    // since the last restart.
    virtual void ReportAppended(std::string_view text) = 0;
    // A modal information box owned by the window, with the program's
    // caption. The report shows everything before it.
    virtual void ShowMessage(const std::string& text) = 0;
    // Asked at each stage boundary of a file and before each file of a
    // directory: true stops the run there. An observer on another thread
    // than the run's answers from a flag it shares with it.
    virtual bool CancelRequested() { return false; }
    // The flag CancelRequested answers from, when the observer has one: a
    // long stage (the parser's) reads it between pieces of its work, so that
    // a cancel ends the run within the stage. Null: asked at boundaries only.
    virtual const std::atomic<bool>* CancelFlag() const { return nullptr; }
    // Told as each stage, check or file begins.
    virtual void Progress(const RunProgress&) {}
};

}  // namespace ofxanalyzer
