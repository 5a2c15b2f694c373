/*
 * A 10 ms timer looks for an active popup, or failing that a modal widget, and queues the next
 * step for it until none remain.
 */
#include "ModalAnswers.h"

#include <utility>

#include <QApplication>
#include <QTest>

#include "app/CAnalyzerDlg.h"

namespace {

bool AnyRunInProgress() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (const auto* dialog = qobject_cast<CAnalyzerDlg*>(window); dialog && dialog->RunInProgress()) {
            return true;
        }
    }
    return false;
}

}  // namespace

ModalAnswers::ModalAnswers(std::vector<Step> steps) : m_steps(std::move(steps)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(10);
}

void ModalAnswers::Poll() {
    QWidget* active = QApplication::activePopupWidget();
    if (active == nullptr) {
        active = QApplication::activeModalWidget();
    }
    // m_answered turns null once its window is destroyed, so a later window at the same address
    // still counts as new.
    if (active == nullptr || active == m_answered || !active->isVisible() || AllTaken()) {
        return;
    }
    m_answered = active;
    Step step = m_steps[m_next++];
    // With active as context, the queued call is dropped if the window dies first.
    QTimer::singleShot(0, active, [step, active] { step(active); });
    if (AllTaken()) {
        m_timer.stop();
    }
}

bool ModalAnswers::Done() const {
    return QTest::qWaitFor([this] { return AllTaken() && !AnyRunInProgress(); }, 60000);
}
