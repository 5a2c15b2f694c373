#pragma once

#include <string>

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
};

inline constexpr const char* kMessageCaption = "Tallora OFX Investment Analyzer";
