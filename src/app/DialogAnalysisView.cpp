#include "app/DialogAnalysisView.h"

#include "app/CAnalyzerDlg.h"

DialogAnalysisView::DialogAnalysisView(CAnalyzerDlg& dialog) : m_dialog(dialog) {}

void DialogAnalysisView::SetButtonsEnabled(bool enabled) { m_dialog.SetButtonsEnabled(enabled); }

void DialogAnalysisView::UpdateMembers(std::string& fileName, std::string& reportText) {
    m_dialog.ExchangeToMembers(fileName, reportText);
}

void DialogAnalysisView::UpdateControls(const std::string& fileName, const std::string& reportText,
                                        bool repaintPane) {
    m_dialog.ExchangeToControls(fileName, reportText);
    if (repaintPane) {
        m_dialog.RepaintPane();
    }
}

void DialogAnalysisView::ShowMessage(const std::string& text) { m_dialog.ShowMessage(text); }
