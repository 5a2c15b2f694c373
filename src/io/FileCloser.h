#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

// Closes descriptors on threads of its own, for closes that may take long:
// the last reference to a file that a newer one replaced, whose blocks the
// file system frees as it goes (and, mounted with online discard, waits for
// the disk to discard them: a tenth of a second for 200 MB on some disks).
// A thread starts when a descriptor comes and none is free, up to the most
// given; every descriptor handed over is closed by the time the closer is
// destroyed.
class FileCloser {
public:
    // threads: how many closes may wait on the disk at once, at least 1.
    explicit FileCloser(unsigned threads = 1) : m_most(threads == 0 ? 1 : threads) {}
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    ~FileCloser();

    // Takes the descriptor over and closes it soon, or at once when no
    // thread can be had.
    void Close(int descriptor);

private:
    void CloseAsTheyCome(const std::stop_token& stop);

    unsigned m_most;
    std::mutex m_mutex;
    std::condition_variable_any m_waiting;
    std::vector<int> m_pending;
    unsigned m_free = 0;  // threads waiting for a descriptor
    std::vector<std::jthread> m_threads;  // last: they stop and are joined first
};
