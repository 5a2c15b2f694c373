#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "ofx-analyzer/RunObserver.h"

using ofxanalyzer::RunProgress;
using ofxanalyzer::RunStage;

// Holds a dialog's run at a known point: the first stage, check or file for
// which holdAt answers true. The run waits there, on its own thread, until
// the test releases it (or the gate goes), so a test can look at the window
// in the middle of a run however fast the run would be.
class RunGate {
public:
    explicit RunGate(std::function<bool(const RunProgress&)> holdAt);
    ~RunGate();  // releases a run still held

    // What CAnalyzerDlg::SetRunGate takes.
    std::function<void(const RunProgress&)> Hook() const;

    // Processes the interface's events until the run is held (a minute at most).
    bool WaitUntilHeld() const;
    bool Held() const;
    void Release();

private:
    struct State {
        std::function<bool(const RunProgress&)> holdAt;
        std::mutex mutex;
        std::condition_variable released;
        bool reached = false;
        bool open = false;
    };
    std::shared_ptr<State> m_state;
};

// Points to hold at.
inline bool AtParserStage(const RunProgress& progress) { return progress.stage == RunStage::Parser; }
inline std::function<bool(const RunProgress&)> AtFile(std::size_t index) {
    return [index](const RunProgress& progress) { return progress.stage == RunStage::Files && progress.done == index; };
}
inline std::function<bool(const RunProgress&)> AtCheck(std::size_t index) {
    return
        [index](const RunProgress& progress) { return progress.stage == RunStage::Checks && progress.done == index; };
}
