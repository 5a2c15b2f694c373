#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "ofx-analyzer/RunObserver.h"

// The run's window on a terminal: the report goes to standard output as it
// grows, exactly as its bytes, and message boxes to the run's messages.
class CommandLineView : public ofxanalyzer::RunObserver {
public:
    CommandLineView(std::FILE* output, std::function<void(const std::string&)> messages);

    void ReportAppended(std::string_view text) override;
    void ShowMessage(const std::string& text) override;

private:
    std::FILE* m_output;
    std::function<void(const std::string&)> m_messages;
};
