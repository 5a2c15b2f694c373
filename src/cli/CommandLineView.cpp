#include "cli/CommandLineView.h"

#include "analysis/ReportGrowth.h"

CommandLineView::CommandLineView(std::FILE* output, std::FILE* messages)
    : m_output(output), m_messages(messages) {}

void CommandLineView::SetButtonsEnabled(bool) {}

void CommandLineView::UpdateMembers(std::string&, std::string&) {}

void CommandLineView::UpdateControls(const std::string&, const std::string& reportText, bool) {
    // A new report is written whole after what was shown before.
    if (!ContinuesReport(reportText, m_shown)) {
        m_shown.clear();
    }
    const std::size_t from = m_shown.size();
    if (from == reportText.size()) {
        return;
    }
    std::fwrite(reportText.data() + from, 1, reportText.size() - from, m_output);
    std::fflush(m_output);
    m_shown.append(reportText, from);
}

void CommandLineView::ShowMessage(const std::string& text) {
    std::fflush(m_output);
    std::fprintf(m_messages, "%s\n", text.c_str());
    std::fflush(m_messages);
}
