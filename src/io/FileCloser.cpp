/*
 * Moves slow close calls off the caller's thread: a descriptor goes into a list under a mutex, and
 * workers, started on demand, take from it. Destruction asks them to stop, lets them empty the
 * list and joins them.
 */
#include "io/FileCloser.h"

#include <unistd.h>

#include <new>
#include <system_error>

FileCloser::~FileCloser() {
    for (std::jthread& thread : m_threads) {
        thread.request_stop();
    }
    m_threads.clear();  // each goes once nothing is left for it
    // What came after the threads' last look.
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
            if (m_free == 0 && m_threads.size() < m_most) {
                m_threads.reserve(m_threads.size() + 1);
                m_threads.emplace_back([this](const std::stop_token& stop) { CloseAsTheyCome(stop); });
            }
        } catch (const std::bad_alloc&) {
        } catch (const std::system_error&) {
        }
        if (!m_threads.empty()) {
            try {
                m_pending.push_back(descriptor);
                m_waiting.notify_one();
                return;
            } catch (const std::bad_alloc&) {
            }
        }
    }
    ::close(descriptor);  // no thread, or no room to queue it
}

void FileCloser::CloseAsTheyCome(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    while (true) {
        ++m_free;
        // A stop request ends the wait but not the work: while descriptors remain the condition
        // holds, so the worker goes on until the list is empty.
        m_waiting.wait(lock, stop, [this] { return !m_pending.empty(); });
        --m_free;
        if (m_pending.empty()) {
            return;  // asked to stop, with nothing left
        }
        const int descriptor = m_pending.back();
        m_pending.pop_back();
        // Unlocked during the close, so that a slow disk holds up neither callers nor the other
        // workers.
        lock.unlock();
        ::close(descriptor);
        lock.lock();
    }
}
