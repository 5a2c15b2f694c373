/*
 * Collects what a run reports on its worker thread into one pending update, which the interface
 * thread takes whole, leaving an empty one behind. Messages and the count of delivered files are
 * kept apart from it, so they outlast each taking.
 */
#include "app/DialogAnalysisView.h"

#include <algorithm>

void DialogAnalysisView::FileNameChanged(const std::string& fileName) {
    const std::lock_guard lock(m_mutex);
    m_pending.field = fileName;
}

void DialogAnalysisView::ReportRestarted() {
    const std::lock_guard lock(m_mutex);
    // Untaken text belongs to the old report and goes; text appended next travels with this flag.
    m_pending.resetPane = true;
    m_pending.paneText.clear();
}

// The report grows at its end: only the new part is handed on.
void DialogAnalysisView::ReportAppended(std::string_view text) {
    const std::lock_guard lock(m_mutex);
    m_pending.paneText.append(text);
}

void DialogAnalysisView::ShowMessage(const std::string& text) {
    const std::lock_guard lock(m_mutex);
    m_messages.push_back(text);
}

bool DialogAnalysisView::CancelRequested() { return m_cancel.load(std::memory_order_relaxed); }

void DialogAnalysisView::Progress(const RunProgress& progress) {
    {
        const std::lock_guard lock(m_mutex);
        m_pending.progress = progress;
        // Told before each file is delivered, and once more at the end.
        if (progress.stage == RunStage::Files) {
            // Of 3 files, done 0 counts as 1, and the closing done 3 stays 3.
            m_filesDelivered = std::min(progress.done + 1, progress.total);
        }
    }
    // Called with the mutex released, so a gate that blocks the run does not block TakeUpdate.
    if (m_gate) {
        m_gate(progress);
    }
}

DialogAnalysisView::Update DialogAnalysisView::TakeUpdate() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_pending, Update{});
}

void DialogAnalysisView::RequestCancel() { m_cancel.store(true, std::memory_order_relaxed); }

std::vector<std::string> DialogAnalysisView::Messages() {
    const std::lock_guard lock(m_mutex);
    return m_messages;
}

std::size_t DialogAnalysisView::FilesDelivered() {
    const std::lock_guard lock(m_mutex);
    return m_filesDelivered;
}
