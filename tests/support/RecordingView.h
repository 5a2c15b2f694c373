#pragma once

#include <string>
#include <vector>

#include "analysis/AnalysisView.h"

// A view that records what a run did to it, for tests of the runs.
class RecordingView : public AnalysisView {
public:
    struct Message {
        std::string text;
        bool buttonsEnabled;  // the buttons' state while the box was up
        std::string paneText;  // what the pane showed at that moment
    };

    void SetButtonsEnabled(bool enabled) override;
    void UpdateMembers(std::string& fileName, std::string& reportText) override;
    void UpdateControls(const std::string& fileName, const std::string& reportText,
                        bool repaintPane) override;
    void ShowMessage(const std::string& text) override;

    // Stand-ins for the controls' texts: what the members are read from.
    std::string fieldText;
    std::string paneText;

    bool buttonsEnabled = true;
    std::vector<bool> buttonChanges;  // every SetButtonsEnabled call, in order
    std::vector<Message> messages;
    std::vector<std::string> repaints;  // the pane's text at every forced repaint
    std::vector<std::string> quietUpdates;  // the field's text at every exchange without a repaint
};
