#include "io/FileCloser.h"

#include <unistd.h>

#include <new>
#include <system_error>
#include <utility>

FileCloser::~FileCloser() {
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
    // What came after the thread's last look, or with no thread at all.
    for (const int descriptor : m_pending) {
        ::close(descriptor);
    }
}

void FileCloser::Close(int descriptor) {
    if (descriptor < 0) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        try {
            if (!m_thread.joinable()) {
                m_thread = std::jthread([this](const std::stop_token& stop) { CloseAsTheyCome(stop); });
            }
            m_pending.push_back(descriptor);
            m_waiting.notify_one();
            return;
        } catch (const std::bad_alloc&) {
        } catch (const std::system_error&) {
        }
    }
    ::close(descriptor);  // no thread, or no room to queue it
}

void FileCloser::CloseAsTheyCome(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_waiting.wait(lock, stop, [this] { return !m_pending.empty(); });
        if (m_pending.empty()) {
            return;  // asked to stop, with nothing left
        }
        std::vector<int> closing = std::exchange(m_pending, {});
        lock.unlock();
        for (const int descriptor : closing) {
            ::close(descriptor);
        }
        lock.lock();
    }
}
