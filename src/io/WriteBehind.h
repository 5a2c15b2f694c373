#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

class ReplacingFile;

// Writes an open ReplacingFile's bytes on a thread of its own, so that the
// caller goes on making the next bytes while the kernel copies the last ones
// into the page cache (for a file of hundreds of megabytes, a good part of
// the time of making it). The bytes are copied into blocks of kBlockBytes,
// at most kBlocks of them at once: a caller ahead of the disk waits for a
// block to come free. The file is written in the order of the calls.
class WriteBehind {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
    static constexpr std::size_t kBlocks = 4;

    // Starts the thread; throws std::system_error when it cannot be had.
    explicit WriteBehind(ReplacingFile& file);
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    // Finishes, as Finish does.
    ~WriteBehind();

    // Hands the bytes over; false once a write has failed (the bytes after a
    // failed write are dropped) or a block could not be had.
    bool Write(const char* bytes, std::size_t count);
    // Writes what is left and ends the thread; false when any write failed.
    // The file is then the caller's again.
    bool Finish();

private:
    void WriteAsTheyCome(const std::stop_token& stop);
    // Queues the current block; with takeNext, takes a free one in its place
    // (waiting for one while all kBlocks are made). False once a write failed.
    bool SendBlock(std::unique_lock<std::mutex>& lock, bool takeNext);

    ReplacingFile& m_file;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<std::string> m_full;  // in the order they are written; room for kBlocks
    std::vector<std::string> m_free;  // room for kBlocks
    std::size_t m_blocks = 1;         // made so far, the current one too; at most kBlocks
    std::string m_current;            // being filled by the caller, its room taken at its first bytes
    bool m_failed = false;
    std::jthread m_thread;  // last: started once the rest is in place
};
