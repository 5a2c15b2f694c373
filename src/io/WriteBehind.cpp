#include "io/WriteBehind.h"

#include <algorithm>
#include <new>
#include <utility>

#include "io/ReplaceFile.h"

namespace {

std::vector<std::string> RoomForBlocks() {
    std::vector<std::string> blocks;
    blocks.reserve(WriteBehind::kBlocks);
    return blocks;
}

}  // namespace

WriteBehind::WriteBehind(ReplacingFile& file)
    : m_file(file),
      m_full(RoomForBlocks()),
      m_free(RoomForBlocks()),
      m_thread([this](const std::stop_token& stop) { WriteAsTheyCome(stop); }) {}

WriteBehind::~WriteBehind() { Finish(); }

bool WriteBehind::Write(const char* bytes, std::size_t count) {
    std::unique_lock lock(m_mutex, std::defer_lock);
    while (count > 0) {
        if (m_current.capacity() < kBlockBytes) {
            try {
                m_current.reserve(kBlockBytes);
            } catch (const std::bad_alloc&) {
                lock.lock();
                m_failed = true;
                return false;
            }
        }
        const std::size_t step = std::min(count, kBlockBytes - m_current.size());
        m_current.append(bytes, step);
        bytes += step;
        count -= step;
        if (m_current.size() == kBlockBytes) {
            lock.lock();
            if (!SendBlock(lock, true)) {
                return false;
            }
            lock.unlock();
        }
    }
    lock.lock();
    return !m_failed;
}

bool WriteBehind::SendBlock(std::unique_lock<std::mutex>& lock, bool takeNext) {
    if (takeNext) {
        m_changed.wait(lock, [this] { return m_failed || !m_free.empty() || m_blocks < kBlocks; });
    }
    if (m_failed) {
        m_current.clear();
        return false;
    }
    // Within the room reserved: at most kBlocks blocks exist.
    m_full.push_back(std::move(m_current));
    m_current = std::string();
    if (takeNext) {
        if (!m_free.empty()) {
            m_current = std::move(m_free.back());
            m_free.pop_back();
        } else {
            ++m_blocks;
        }
    }
    m_changed.notify_all();
    return true;
}

bool WriteBehind::Finish() {
    if (!m_thread.joinable()) {
        return !m_failed;
    }
    {
        std::unique_lock lock(m_mutex);
        if (!m_current.empty()) {
            SendBlock(lock, false);
        }
        // The thread ends once nothing is left for it.
        m_thread.request_stop();
    }
    m_thread.join();
    m_full.clear();
    m_free.clear();
    m_current = std::string();
    return !m_failed;
}

void WriteBehind::WriteAsTheyCome(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, stop, [this] { return !m_full.empty(); });
        if (m_full.empty()) {
            return;  // asked to stop, with everything written
        }
        std::string block = std::move(m_full.front());
        m_full.erase(m_full.begin());
        const bool skip = m_failed;
        lock.unlock();
        const bool written = skip || m_file.Write(block.data(), block.size());
        block.clear();
        lock.lock();
        m_failed = m_failed || !written;
        m_free.push_back(std::move(block));
        m_changed.notify_all();
    }
}
