/*
 * Copies the caller's bytes into fixed-size blocks and writes them to the file from executor
 * tasks. Write fills m_current, SendBlock queues it in m_full and starts a task, and WriteFirst
 * writes the front block and returns it through m_free for refilling. m_mutex guards both queues
 * and the failure flags, while m_writing keeps the writes in order. A failure stays recorded, so
 * blocks taken later are skipped.
 */
#include "io/WriteBehind.h"

#include <algorithm>
#include <new>
#include <utility>

#include "io/ReplaceFile.h"

namespace {

// Reserving here means that later pushes of up to kBlocks blocks never reallocate, so they cannot
// throw under the lock.
std::vector<std::string> RoomForBlocks() {
    std::vector<std::string> blocks;
    blocks.reserve(WriteBehind::kBlocks);
    return blocks;
}

}  // namespace

WriteBehind::WriteBehind(ReplacingFile& file, Executor& executor)
    : m_file(file), m_full(RoomForBlocks()), m_free(RoomForBlocks()), m_writer(&executor) {}

WriteBehind::~WriteBehind() { Finish(); }

bool WriteBehind::Write(const char* bytes, std::size_t count) {
    while (count > 0) {
        if (m_current.capacity() < kBlockBytes) {
            try {
                m_current.reserve(kBlockBytes);
            } catch (const std::bad_alloc&) {
                const std::lock_guard lock(m_mutex);
                m_failed = true;
                m_outOfMemory = true;
                return false;
            }
        }
        // With 304 bytes of room left and 1000 to add, 304 complete this block and 696 go into the
        // next.
        const std::size_t step = std::min(count, kBlockBytes - m_current.size());
        m_current.append(bytes, step);
        bytes += step;
        count -= step;
        if (m_current.size() == kBlockBytes && !SendBlock(true)) {
            return false;
        }
    }
    const std::lock_guard lock(m_mutex);
    return !m_failed;
}

bool WriteBehind::SendBlock(bool takeNext) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_failed) {
            m_current.clear();
            return false;
        }
        // Within the room reserved: at most kBlocks blocks exist.
        m_full.push_back(std::move(m_current));
        m_current = std::string();
    }
    try {
        m_writer.Run([this] { WriteFirst(); });
    } catch (const std::bad_alloc&) {
        const std::lock_guard lock(m_mutex);
        m_failed = true;
        m_outOfMemory = true;
        return false;
    }
    if (!takeNext) {
        return true;
    }
    m_writer.WaitUntil([this] {
        const std::lock_guard lock(m_mutex);
        return m_failed || !m_free.empty() || m_blocks < kBlocks;
    });
    const std::lock_guard lock(m_mutex);
    if (m_failed) {
        return false;
    }
    if (!m_free.empty()) {
        m_current = std::move(m_free.back());
        m_free.pop_back();
    } else {
        ++m_blocks;
    }
    return true;
}

bool WriteBehind::Finish() {
    if (!m_finished) {
        m_finished = true;
        if (!m_current.empty()) {
            SendBlock(false);
        }
        // Tasks touch the queues, so clearing them waits until no task is left.
        m_writer.Wait();
        m_full.clear();
        m_free.clear();
        m_current = std::string();
    }
    const std::lock_guard lock(m_mutex);
    return !m_failed;
}

bool WriteBehind::OutOfMemory() const {
    const std::lock_guard lock(m_mutex);
    return m_outOfMemory;
}

void WriteBehind::WriteFirst() {
    // Taken before the queue is read: whichever task gets here first takes the front block, and no
    // other can write until it is done.
    const std::lock_guard writing(m_writing);
    std::string block;
    bool skip = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_full.empty()) {
            return;
        }
        block = std::move(m_full.front());
        m_full.erase(m_full.begin());
        skip = m_failed;
    }
    const bool written = skip || m_file.Write(block.data(), block.size());
    // Clearing keeps the capacity, so the block can be refilled without a new allocation.
    block.clear();
    const std::lock_guard lock(m_mutex);
    m_failed = m_failed || !written;
    m_free.push_back(std::move(block));
}
