#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <QPointer>
#include <QTimer>
#include <QWidget>

// Answers the windows a test opens, one step per window: whenever a new popup
// or modal widget becomes active, the next step acts on it once. The step
// runs from a queued call of its own, so a window it opens in turn (a menu
// item opening a dialog) is answered by the next step.
class ModalAnswers {
public:
    using Step = std::function<void(QWidget*)>;

    explicit ModalAnswers(std::vector<Step> steps);

    // True once every step has been taken and no dialog's run goes on
    // (waiting for both up to a minute, while events are processed).
    bool Done() const;

private:
    bool AllTaken() const { return m_next == m_steps.size(); }
    void Poll();

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QPointer<QWidget> m_answered;  // the window the last step was given
    QTimer m_timer;
};
