#include "cli/CommandLineView.h"

#include "analysis/ReportGrowth.h"
#include "cli/StandardOutput.h"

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
    WriteAndFlush(m_output, std::string_view(reportText).substr(from));
    m_shown.append(reportText, from);
}

void CommandLineView::ShowMessage(const std::string& text) {
    WriteAndFlush(m_output, {});
    WriteAndFlush(m_messages, text + "\n");
}
