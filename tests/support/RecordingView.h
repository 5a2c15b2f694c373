#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisView.h"

// A view that records what a run told it, for tests of the runs.
class RecordingView : public AnalysisView {
public:
    struct Message {
        std::string text;
        bool buttonsEnabled;   // the buttons' state while the box was up
        std::string paneText;  // what the pane showed at that moment
    };

    void RunBegun() override;
    void RunEnded() override;
    void FileNameChanged(const std::string& fileName) override;
    void ReportRestarted() override;
    void ReportAppended(std::string_view text) override;
    void ShowMessage(const std::string& text) override;

    // Stand-ins for the controls' texts.
    std::string fieldText;
    std::string paneText;

    bool buttonsEnabled = true;
    std::vector<bool> buttonChanges;  // false at every RunBegun, true at every RunEnded, in order
    std::vector<Message> messages;
    std::vector<std::string> panes;         // the pane's text after every restart and every append
    std::vector<std::string> fieldChanges;  // every name the run gave the field
};
