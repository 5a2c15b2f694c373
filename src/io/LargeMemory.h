#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The size, and the alignment, of a huge page.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Buffers of at least this size are backed by huge pages where the system
// grants them. A huge page is cleared whole when first touched, so for
// smaller buffers, of which a run may touch only a few 4 KB pages, the
// clearing costs more than the page faults it saves.
inline constexpr std::size_t kHugePagesFrom = 2 * kHugePageBytes;

// Asks the kernel to back the buffer's whole huge pages with huge pages
// before it is filled: filling a fresh buffer of a whole file otherwise takes
// a page fault for every 4 KB, which costs more than the filling itself.
// Buffers smaller than kHugePagesFrom are left alone. Only advice: nothing
// changes where huge pages are not available.
void AdviseHugePages(const void* data, std::size_t bytes);

// Reserves room for count elements in a string or vector about to be filled,
// backed by huge pages where the room is large.
template <typename Container>
void ReserveLarge(Container& container, std::size_t count) {
    container.reserve(count);
    AdviseHugePages(container.data(), container.capacity() * sizeof(*container.data()));
}

// Memory for one block (a file's text, a buffer of megabytes): from the
// heap when smaller than kHugePagesFrom; otherwise straight from the system,
// aligned to a huge page and advised as AdviseHugePages does: freeing it leaves the heap allocator's thresholds as they
// were for what the program allocates afterwards, and pages never touched cost nothing. Data() is null when the memory
// cannot be obtained.
class LargeBlock {
public:
    LargeBlock() = default;
    explicit LargeBlock(std::size_t size);
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;
    ~LargeBlock();

    char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    void Free();

    void* m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

// The memory the process can be given without swapping, in bytes: the least
// of what the system has available (MemAvailable of /proc/meminfo), the
// process's address space and data limits (RLIMIT_AS, RLIMIT_DATA) and the
// memory limit of its control group and of each group above it; UINT64_MAX
// when none says. Read once, at the first call: a decision taken on it is
// the same at every point of a run, and identical runs under the same
// limits take it alike.
std::uint64_t MemoryAvailable();

// The least memory limit of the control groups that groupsFile (as
// /proc/self/cgroup) names and of every group above each up to its root,
// read under mounts (as /sys/fs/cgroup): version 2's memory.max, version 1's
// memory/memory.limit_in_bytes. A group's limit binds every group below it,
// so the leaf's alone may say too much. UINT64_MAX without a limit.
std::uint64_t GroupMemoryLimit(const std::string& groupsFile, const std::string& mounts);
