/*
 * Obtains large buffers backed by huge pages, and works out how much memory the process may use. A
 * block comes from the heap or from a mapping of its own, and whether a mapping is recorded
 * decides how it is freed. The memory figure is the minimum over several sources; each reports
 * UINT64_MAX when it has no answer, so that it drops out of the minimum.
 */
#include "io/LargeMemory.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

void AdviseHugePages(const void* data, std::size_t bytes) {
    if (bytes < kHugePagesFrom) {
        return;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Start rounded up and end rounded down to 2 MiB, so only pages wholly inside the buffer are
    // advised: 6 MiB starting at 3 MiB gives 4 MiB to 8 MiB, which is 1 MiB into the buffer.
    const std::uintptr_t first = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const std::uintptr_t end = (begin + bytes) & ~(kHugePageBytes - 1);
    if (end > first) {
        // The whole pages, as an offset from the buffer rather than a pointer
        // made from an integer.
        void* const firstPage = const_cast<char*>(static_cast<const char*>(data)) + (first - begin);
        ::madvise(firstPage, end - first, MADV_HUGEPAGE);  // a hint; refused is fine
    }
}

LargeBlock::LargeBlock(std::size_t size) {
    // A small block comes from the heap: a mapping of its own would cost two
    // system calls and, with several threads, a flush of every processor's
    // address translations when it goes.
    if (size < kHugePagesFrom) {
        // malloc(0) may return null, which callers would take for a failure; one byte keeps the
        // pointer non-null while the size stays 0.
        m_data = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
        m_size = m_data != nullptr ? size : 0;
        return;
    }
    // One huge page more than asked for, so that the block can start on a
    // huge-page boundary.
    if (size > SIZE_MAX - kHugePageBytes) {
        return;
    }
    const std::size_t mappingSize = size + kHugePageBytes;
    void* mapping = ::mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        return;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(mapping);
    // Rounding up skips less than one huge page, which the extra one covers: 5 MiB asked for maps
    // 7 MiB, and a mapping at 3 MiB gives data from 4 MiB to 9 MiB, within its end at 10 MiB. The
    // mapping's own start is kept apart from the data, since munmap needs it.
    const std::uintptr_t aligned = (address + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    m_mapping = mapping;
    m_mappingSize = mappingSize;
    m_data = static_cast<char*>(mapping) + (aligned - address);
    m_size = size;
    AdviseHugePages(m_data, m_size);
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : m_mapping(std::exchange(other.m_mapping, nullptr)),
      m_mappingSize(std::exchange(other.m_mappingSize, 0)),
      m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
    // Without this check, assigning a block to itself would free its memory first.
    if (this != &other) {
        Free();
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappingSize = std::exchange(other.m_mappingSize, 0);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

LargeBlock::~LargeBlock() { Free(); }

void LargeBlock::Free() {
    // Data without a mapping marks a heap block. Both branches clear the fields, so freeing twice,
    // or freeing a moved-from block, does nothing.
    if (m_mapping == nullptr && m_data != nullptr) {
        std::free(m_data);
        m_data = nullptr;
        m_size = 0;
    }
    if (m_mapping != nullptr) {
        ::munmap(m_mapping, m_mappingSize);
        m_mapping = nullptr;
        m_mappingSize = 0;
        m_data = nullptr;
        m_size = 0;
    }
}

namespace {

// The first number in the file at path, or UINT64_MAX when there is none
// (a missing file, or "max").
std::uint64_t NumberIn(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (file == nullptr) {
        return UINT64_MAX;
    }
    unsigned long long number = 0;
    const bool read = std::fscanf(file, "%llu", &number) == 1;
    std::fclose(file);
    return read ? static_cast<std::uint64_t>(number) : UINT64_MAX;
}

// Whether a comma-separated list of version 1 controllers holds "memory".
bool NamesMemory(std::string_view controllers) {
    while (!controllers.empty()) {
        // Names are compared whole: "cpu,memory" is tried as "cpu", then "memory". Without a
        // comma, substr takes all that is left, and the list then becomes empty.
        const std::size_t comma = controllers.find(',');
        if (controllers.substr(0, comma) == "memory") {
            return true;
        }
        controllers = comma == std::string_view::npos ? std::string_view() : controllers.substr(comma + 1);
    }
    return false;
}

}  // namespace

std::uint64_t GroupMemoryLimit(const std::string& groupsFile, const std::string& mounts) {
    std::FILE* groups = std::fopen(groupsFile.c_str(), "re");
    if (groups == nullptr) {
        return UINT64_MAX;
    }
    std::uint64_t least = UINT64_MAX;
    char line[4096];
    while (std::fgets(line, sizeof line, groups) != nullptr) {
        // "ID:CONTROLLERS:PATH"
        std::string_view entry(line);
        while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) {
            entry.remove_suffix(1);
        }
        const std::size_t first = entry.find(':');
        // Only the first two colons separate fields, so a path may hold colons itself.
        const std::size_t second = first == std::string_view::npos ? first : entry.find(':', first + 1);
        if (second == std::string_view::npos) {
            continue;
        }
        const std::string_view controllers = entry.substr(first + 1, second - first - 1);
        std::string root;
        std::string file;
        // An empty controller field, as in "0::/a/b", is version 2's entry; "4:memory:/a/b" is one
        // of version 1. Both kinds may occur in one file, and the least limit over all of them
        // counts.
        if (controllers.empty()) {
            root = mounts;
            file = "/memory.max";
        } else if (NamesMemory(controllers)) {
            root = mounts + "/memory";
            file = "/memory.limit_in_bytes";
        } else {
            continue;
        }
        std::string path(entry.substr(second + 1));
        // Climbs from the group to the root: "/a/b" is read, then "/a", then the empty path, which
        // is the root itself and ends the loop. Stripping trailing slashes first turns "/" into
        // the empty path, so the root is read once.
        for (;;) {
            while (!path.empty() && path.back() == '/') {
                path.pop_back();
            }
            least = std::min(least, NumberIn(std::string(root).append(path).append(file)));
            if (path.empty()) {
                break;
            }
            // A path without any slash is erased whole, so the loop still ends.
            path.erase(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
        }
    }
    std::fclose(groups);
    return least;
}

namespace {

// The process's own limit on memory of the kind: UINT64_MAX without one.
std::uint64_t ResourceLimit(int resource) {
    struct rlimit limit {};
    // The soft limit is taken, as that is the one the kernel enforces; a failed query counts as no
    // limit.
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return UINT64_MAX;
    }
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

std::uint64_t SystemMemoryAvailable() {
    std::FILE* info = std::fopen("/proc/meminfo", "re");
    if (info == nullptr) {
        return UINT64_MAX;
    }
    std::uint64_t available = UINT64_MAX;
    char line[256];
    while (std::fgets(line, sizeof line, info) != nullptr) {
        unsigned long long kibibytes = 0;
        if (std::strncmp(line, "MemAvailable:", 13) == 0 && std::sscanf(line + 13, "%llu", &kibibytes) == 1) {
            // The file counts in units of 1024 bytes: 8000000 becomes 8192000000 bytes.
            available = static_cast<std::uint64_t>(kibibytes) * 1024;
            break;
        }
    }
    std::fclose(info);
    return available;
}

}  // namespace

std::uint64_t MemoryAvailable() {
    // Initialised once even when threads make the first call together: the others wait for the
    // value and share it.
    static const std::uint64_t available =
        std::min({SystemMemoryAvailable(), ResourceLimit(RLIMIT_AS), ResourceLimit(RLIMIT_DATA),
                  GroupMemoryLimit("/proc/self/cgroup", "/sys/fs/cgroup")});
    return available;
}
