#include "components/LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace {

// Huge pages are this large and this aligned.
constexpr std::size_t kHugePage = std::size_t{2} * 1024 * 1024;
constexpr std::size_t kHugePagesFrom = 4 * kHugePage;

}  // namespace

LargeBlock::LargeBlock(std::size_t size) {
    // One huge page more than asked for, so that the block can start on a
    // huge-page boundary.
    const std::size_t mappingSize = size + kHugePage;
    void* mapping = ::mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) {
        return;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t aligned = (address + kHugePage - 1) / kHugePage * kHugePage;
    // A huge page is cleared whole when first touched: for a block of a few
    // megabytes, of which a small file's run touches a few pages, that costs
    // more than the page faults it saves.
    if (size >= kHugePagesFrom) {
        ::madvise(static_cast<char*>(mapping) + (aligned - address), size, MADV_HUGEPAGE);  // a hint; refused is fine
    }
    m_mapping = mapping;
    m_mappingSize = mappingSize;
    m_data = static_cast<char*>(mapping) + (aligned - address);
    m_size = size;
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
    if (m_mapping != nullptr) {
        ::munmap(m_mapping, m_mappingSize);
        m_mapping = nullptr;
        m_mappingSize = 0;
        m_data = nullptr;
        m_size = 0;
    }
}
