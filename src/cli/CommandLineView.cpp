#include "cli/CommandLineView.h"

CommandLineView::CommandLineView(std::FILE* output, std::FILE* messages)
    : m_output(output), m_messages(messages) {}

void CommandLineView::SetButtonsEnabled(bool) {}

void CommandLineView::UpdateMembers(std::string&, std::string&) {}

void CommandLineView::UpdateControls(const std::string&, const std::string& reportText, bool) {
    // A report only grows, except when a run starts it anew: then the new
    // text is written whole after what was shown before.
    std::size_t from = 0;
    if (reportText.size() >= m_shown.size() && reportText.compare(0, m_shown.size(), m_shown) == 0) {
        from = m_shown.size();
    }
    if (from == reportText.size()) {
        return;
    }
    std::fwrite(reportText.data() + from, 1, reportText.size() - from, m_output);
    std::fflush(m_output);
    m_shown = reportText;
}

void CommandLineView::ShowMessage(const std::string& text) {
    std::fflush(m_output);
    std::fprintf(m_messages, "%s\n", text.c_str());
    std::fflush(m_messages);
}
