/*
 * The hook blocks the run's thread on a condition variable, in state shared with the gate, until
 * Release opens it.
 */
#include "RunGate.h"

#include <utility>

#include <QTest>

RunGate::RunGate(std::function<bool(const RunProgress&)> holdAt) : m_state(std::make_shared<State>()) {
    m_state->holdAt = std::move(holdAt);
}

RunGate::~RunGate() { Release(); }

std::function<void(const RunProgress&)> RunGate::Hook() const {
    // The captured pointer keeps the mutex alive for a hook that outlasts the gate.
    return [state = m_state](const RunProgress& progress) {
        std::unique_lock lock(state->mutex);
        if (state->reached || state->open || !state->holdAt(progress)) {
            return;
        }
        state->reached = true;
        state->released.wait(lock, [&state] { return state->open; });
    };
}

bool RunGate::Held() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->reached && !m_state->open;
}

bool RunGate::WaitUntilHeld() const {
    return QTest::qWaitFor([this] { return Held(); }, 60000);
}

void RunGate::Release() {
    {
        // Setting open under the mutex keeps the wakeup from falling between the waiter's check
        // and its sleep.
        const std::lock_guard lock(m_state->mutex);
        m_state->open = true;
    }
    m_state->released.notify_all();
}
