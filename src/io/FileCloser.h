#pragma once

#include <condition_variable>
#include <stop_token>
#include <mutex>
#include <thread>
#include <vector>

// Closes descriptors on a thread of its own, for closes that may take long:
// the last reference to a file that a newer one replaced, whose blocks the
// file system frees as it goes (and, mounted with online discard, waits for
// the disk to discard them: a tenth of a second for 200 MB on some disks).
// The thread starts with the first descriptor handed over; every descriptor
// handed over is closed by the time the closer is destroyed.
class FileCloser {
public:
    FileCloser() = default;
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser();

    // Takes the descriptor over and closes it soon, or at once when no
    // thread can be had.
    void Close(int descriptor);

private:
    void CloseAsTheyCome(const std::stop_token& stop);

    std::mutex m_mutex;
    std::condition_variable_any m_waiting;
    std::vector<int> m_pending;
    std::jthread m_thread;  // last: it stops and is joined first
};
