#include "cli/CommandLineView.h"

#include "cli/StandardOutput.h"

CommandLineView::CommandLineView(std::FILE* output, std::FILE* messages)
    : m_output(output), m_messages(messages) {}

void CommandLineView::ReportAppended(std::string_view text) { WriteAndFlush(m_output, text); }

void CommandLineView::ShowMessage(const std::string& text) {
    WriteAndFlush(m_output, {});
    WriteAndFlush(m_messages, text + "\n");
}
