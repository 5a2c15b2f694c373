#include "ModalAnswers.h"

#include <utility>

#include <QApplication>

ModalAnswers::ModalAnswers(std::vector<Step> steps) : m_steps(std::move(steps)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(10);
}

void ModalAnswers::Poll() {
    QWidget* active = QApplication::activePopupWidget();
    if (active == nullptr) {
        active = QApplication::activeModalWidget();
    }
    if (active == nullptr || active == m_answered || !active->isVisible() || Done()) {
        return;
    }
    m_answered = active;
    Step step = m_steps[m_next++];
    QTimer::singleShot(0, active, [step, active] { step(active); });
    if (Done()) {
        m_timer.stop();
    }
}
