#include "support/RecordingView.h"

void RecordingView::SetButtonsEnabled(bool enabled) {
    buttonsEnabled = enabled;
    buttonChanges.push_back(enabled);
}

void RecordingView::UpdateMembers(std::string& fileName, std::string& reportText) {
    fileName = fieldText;
    reportText = paneText;
}

void RecordingView::UpdateControls(const std::string& fileName, const std::string& reportText,
                                   bool repaintPane) {
    fieldText = fileName;
    paneText = reportText;
    if (repaintPane) {
        repaints.push_back(reportText);
    } else {
        quietUpdates.push_back(fileName);
    }
}

void RecordingView::ShowMessage(const std::string& text) {
    messages.push_back({text, buttonsEnabled, paneText});
}
