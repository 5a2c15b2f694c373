#include "cli/CommandLineView.h"

#include "cli/StandardOutput.h"

CommandLineView::CommandLineView(std::FILE* output, std::FILE* messages)
    : m_output(output), m_messages(messages) {}

void CommandLineView::SetButtonsEnabled(bool) {}

void CommandLineView::UpdateMembers(std::string&, std::string&) {}

void CommandLineView::UpdateControls(const std::string&, const std::string& reportText, bool) {
    // Between restarts the report only grows: what is new is written.
    if (reportText.size() > m_shown) {
        WriteAndFlush(m_output, std::string_view(reportText).substr(m_shown));
        m_shown = reportText.size();
    }
}

void CommandLineView::ReportRestarted() { m_shown = 0; }

void CommandLineView::ShowMessage(const std::string& text) {
    WriteAndFlush(m_output, {});
    WriteAndFlush(m_messages, text + "\n");
}
