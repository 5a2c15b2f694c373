#include "cli/CommandLineView.h"

#include <algorithm>

CommandLineView::CommandLineView(std::FILE* output, std::FILE* messages)
    : m_output(output), m_messages(messages) {}

void CommandLineView::SetButtonsEnabled(bool) {}

void CommandLineView::UpdateMembers(std::string&, std::string&) {}

// A report only grows, except when a run starts it anew. Growth is told by
// the shown text's first and last bytes standing where they stood, since
// comparing it whole at every line would make a directory run of thousands of
// files quadratic.
bool CommandLineView::Continues(const std::string& reportText) const {
    constexpr std::size_t kEdge = 64;
    if (reportText.size() < m_shown.size()) {
        return false;
    }
    const std::size_t edge = std::min(kEdge, m_shown.size());
    const std::size_t tail = m_shown.size() - edge;
    return reportText.compare(0, edge, m_shown, 0, edge) == 0 &&
           reportText.compare(tail, edge, m_shown, tail, edge) == 0;
}

void CommandLineView::UpdateControls(const std::string&, const std::string& reportText, bool) {
    // A new report is written whole after what was shown before.
    if (!Continues(reportText)) {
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
