#include "app/DialogAnalysisView.h"

#include <utility>

#include <QMetaObject>

#include "app/CAnalyzerDlg.h"

DialogAnalysisView::DialogAnalysisView(CAnalyzerDlg& dialog, std::string field, std::string pane)
    : m_dialog(dialog),
      m_startField(std::move(field)),
      m_startPane(std::move(pane)),
      m_sentSize(m_startPane.size()),
      m_sentField(m_startField) {}

void DialogAnalysisView::SetButtonsEnabled(bool enabled) {
    CAnalyzerDlg* dialog = &m_dialog;
    QMetaObject::invokeMethod(
        dialog, [dialog, enabled] { dialog->ApplyRunButtons(enabled); }, Qt::QueuedConnection);
}

void DialogAnalysisView::UpdateMembers(std::string& fileName, std::string& reportText) {
    fileName = m_startField;
    reportText = m_startPane;
    m_runField = &fileName;
    m_runReport = &reportText;
}

// The report mostly grows at its end: only the new part is handed on.
void DialogAnalysisView::UpdateControls(const std::string& fileName, const std::string& reportText, bool) {
    const std::lock_guard lock(m_mutex);
    if (fileName != m_sentField) {
        m_sentField = fileName;
        m_pending.field = fileName;
    }
    if (m_restarted) {
        m_restarted = false;
        m_pending.resetPane = true;
        m_pending.paneText = reportText;
        m_sentSize = reportText.size();
    } else if (reportText.size() > m_sentSize) {
        m_pending.paneText.append(reportText, m_sentSize);
        m_sentSize = reportText.size();
    }
}

void DialogAnalysisView::ReportRestarted() {
    const std::lock_guard lock(m_mutex);
    m_restarted = true;
}

// The report as it stands goes to the pane first, so the box never hides
// the text that explains it (the parser's errors above "File Failed Parse.").
void DialogAnalysisView::ShowMessage(const std::string& text) {
    if (m_runField != nullptr && m_runReport != nullptr) {
        UpdateControls(*m_runField, *m_runReport, true);
    }
    {
        const std::lock_guard lock(m_mutex);
        if (m_abandoned) {
            return;
        }
        m_boxOpen = true;
    }
    CAnalyzerDlg* dialog = &m_dialog;
    QMetaObject::invokeMethod(
        dialog,
        [this, dialog, text] {
            dialog->ShowRunMessage(text);
            BoxClosed();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_boxDone.wait(lock, [this] { return !m_boxOpen || m_abandoned; });
}

bool DialogAnalysisView::CancelRequested() { return m_cancel.load(std::memory_order_relaxed); }

void DialogAnalysisView::Progress(const RunProgress& progress) {
    {
        const std::lock_guard lock(m_mutex);
        m_pending.progress = progress;
    }
    if (m_gate) {
        m_gate(progress);
    }
}

DialogAnalysisView::Update DialogAnalysisView::TakeUpdate() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_pending, Update{});
}

void DialogAnalysisView::RequestCancel() { m_cancel.store(true, std::memory_order_relaxed); }

void DialogAnalysisView::Abandon() {
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    m_boxDone.notify_all();
}

void DialogAnalysisView::BoxClosed() {
    {
        const std::lock_guard lock(m_mutex);
        m_boxOpen = false;
    }
    m_boxDone.notify_all();
}
