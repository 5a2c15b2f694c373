#pragma once

#include "analysis/AnalysisView.h"

class CAnalyzerDlg;

// The runs' view of the main dialog: its buttons, its data exchange and its
// message boxes.
class DialogAnalysisView : public AnalysisView {
public:
    explicit DialogAnalysisView(CAnalyzerDlg& dialog);

    void SetButtonsEnabled(bool enabled) override;
    void UpdateMembers(std::string& fileName, std::string& reportText) override;
    void UpdateControls(const std::string& fileName, const std::string& reportText,
                        bool repaintPane) override;
    void ShowMessage(const std::string& text) override;

private:
    CAnalyzerDlg& m_dialog;
};
