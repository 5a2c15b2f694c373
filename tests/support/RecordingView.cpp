/*
 * Keeps the current state of the buttons, field and pane up to date and appends every change to a
 * history, so tests can check order as well as outcome.
 */
#include "support/RecordingView.h"

void RecordingView::RunBegun() {
    buttonsEnabled = false;
    buttonChanges.push_back(false);
}

void RecordingView::RunEnded() {
    buttonsEnabled = true;
    buttonChanges.push_back(true);
}

void RecordingView::FileNameChanged(const std::string& fileName) {
    fieldText = fileName;
    fieldChanges.push_back(fileName);
}

void RecordingView::ReportRestarted() {
    paneText.clear();
    panes.push_back(paneText);
}

void RecordingView::ReportAppended(std::string_view text) {
    paneText.append(text);
    panes.push_back(paneText);
}

// Copies the state now, because later calls change it.
void RecordingView::ShowMessage(const std::string& text) { messages.push_back({text, buttonsEnabled, paneText}); }
