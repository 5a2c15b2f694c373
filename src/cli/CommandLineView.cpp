/*
 * Writes report text to its stream at once, and flushes that stream before passing on a message,
 * so earlier report text goes out first.
 */
#include "cli/CommandLineView.h"

#include <utility>

#include "cli/StandardOutput.h"

CommandLineView::CommandLineView(std::FILE* output, std::function<void(const std::string&)> messages)
    : m_output(output), m_messages(std::move(messages)) {}

void CommandLineView::ReportAppended(std::string_view text) { WriteAndFlush(m_output, text); }

void CommandLineView::ShowMessage(const std::string& text) {
    WriteAndFlush(m_output, {});
    m_messages(text);
}
