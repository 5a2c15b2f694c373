#pragma once

#include <cstdio>
#include <string>

#include "analysis/AnalysisView.h"

// The run's window on a terminal: the report goes to standard output as it
// grows, exactly as its bytes, and message boxes to standard error.
class CommandLineView : public AnalysisView {
public:
    CommandLineView(std::FILE* output, std::FILE* messages);

    void ReportAppended(std::string_view text) override;
    void ShowMessage(const std::string& text) override;

private:
    std::FILE* m_output;
    std::FILE* m_messages;
};
