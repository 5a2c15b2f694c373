#include "io/LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

void AdviseHugePages(const void* data, std::size_t bytes) {
    if (bytes < kHugePagesFrom) {
        return;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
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
    const std::uintptr_t aligned = (address + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    m_mapping = mapping;
    m_mappingSize = mappingSize;
    m_data = static_cast<char*>(mapping) + (aligned - address);
    m_size = size;
    AdviseHugePages(m_data, m_size);
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : m_mapping(std::exchange(other.m_mapping, nullptr)), m_mappingSize(std::exchange(other.m_mappingSize, 0)),
      m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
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

std::uint64_t MemoryAvailable() {
    std::FILE* info = std::fopen("/proc/meminfo", "re");
    if (info == nullptr) {
        return UINT64_MAX;
    }
    std::uint64_t available = UINT64_MAX;
    char line[256];
    while (std::fgets(line, sizeof line, info) != nullptr) {
        unsigned long long kibibytes = 0;
        if (std::strncmp(line, "MemAvailable:", 13) == 0 && std::sscanf(line + 13, "%llu", &kibibytes) == 1) {
            available = static_cast<std::uint64_t>(kibibytes) * 1024;
            break;
        }
    }
    std::fclose(info);
    return available;
}
