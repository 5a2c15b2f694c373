#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "io/Executor.h"

class ReplacingFile;

// Writes an open ReplacingFile's bytes as tasks of the executor, so that the
// caller goes on making the next bytes while the kernel copies the last ones
// into the page cache (for a file of hundreds of megabytes, a good part of
// the time of making it). The bytes are copied into blocks of kBlockBytes,
// at most kBlocks of them at once, a task for each: a caller ahead of the
// disk waits for a block to come free, writing one itself when no worker has
// begun it. The file is written in the order of the calls.
class WriteBehind {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
    static constexpr std::size_t kBlocks = 4;

    WriteBehind(ReplacingFile& file, Executor& executor);
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    // Finishes, as Finish does.
    ~WriteBehind();

    // Hands the bytes over; false once a write has failed (the bytes after a
    // failed write are dropped) or a block could not be had.
    bool Write(const char* bytes, std::size_t count);
    // Writes what is left and waits for it; false when any write failed.
    // The file is then the caller's again.
    bool Finish();
    // A block, or the room to hand one over, could not be had: what failed
    // is the memory, not the file.
    bool OutOfMemory() const;

private:
    // Queues the current block for writing; with takeNext, takes a free one
    // in its place (waiting for one while all kBlocks are made). False once
    // a write failed.
    bool SendBlock(bool takeNext);
    // Writes the first block queued: one task a block, one at a time.
    void WriteFirst();

    ReplacingFile& m_file;
    mutable std::mutex m_mutex;
    std::mutex m_writing;             // held by the task writing a block
    std::vector<std::string> m_full;  // in the order they are written; room for kBlocks
    std::vector<std::string> m_free;  // room for kBlocks
    std::size_t m_blocks = 1;         // made so far, the current one too; at most kBlocks (the caller's only)
    std::string m_current;            // being filled by the caller, its room taken at its first bytes
    bool m_failed = false;
    bool m_outOfMemory = false;
    bool m_finished = false;
    TaskGroup m_writer;  // last: waited for first
};
