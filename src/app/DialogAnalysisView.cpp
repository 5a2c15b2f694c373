#include "app/DialogAnalysisView.h"

#include <string_view>
#include <utility>

#include <QMetaObject>

#include "app/CAnalyzerDlg.h"

DialogAnalysisView::DialogAnalysisView(CAnalyzerDlg& dialog) : m_dialog(dialog) {}

void DialogAnalysisView::ApplyButtons(bool enabled) {
    CAnalyzerDlg* dialog = &m_dialog;
    QMetaObject::invokeMethod(
        dialog, [dialog, enabled] { dialog->ApplyRunButtons(enabled); }, Qt::QueuedConnection);
}

void DialogAnalysisView::RunBegun() { ApplyButtons(false); }

void DialogAnalysisView::RunEnded() { ApplyButtons(true); }

void DialogAnalysisView::FileNameChanged(const std::string& fileName) {
    const std::lock_guard lock(m_mutex);
    m_pending.field = fileName;
}

void DialogAnalysisView::ReportRestarted() {
    const std::lock_guard lock(m_mutex);
    m_pending.resetPane = true;
    m_pending.paneText.clear();
}

// The report grows at its end: only the new part is handed on.
void DialogAnalysisView::ReportAppended(std::string_view text) {
    const std::lock_guard lock(m_mutex);
    m_pending.paneText.append(text);
}

// The run has given the report as it stands before the box, so the box
// never hides the text that explains it (the parser's errors above "File
// Failed Parse.").
void DialogAnalysisView::ShowMessage(const std::string& text) {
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
