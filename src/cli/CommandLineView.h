#pragma once

#include <cstdio>
#include <string>

#include "analysis/AnalysisView.h"

// The run's window on a terminal: the report goes to standard output as it
// grows, exactly as its bytes, and message boxes to standard error.
class CommandLineView : public AnalysisView {
public:
    CommandLineView(std::FILE* output, std::FILE* messages);

    void SetButtonsEnabled(bool enabled) override;
    void UpdateMembers(std::string& fileName, std::string& reportText) override;
    void UpdateControls(const std::string& fileName, const std::string& reportText,
                        bool repaintPane) override;
    void ShowMessage(const std::string& text) override;
    void ReportRestarted() override;

private:
    std::FILE* m_output;
    std::FILE* m_messages;
    std::size_t m_shown = 0;  // how much of the current report the output already holds
};
