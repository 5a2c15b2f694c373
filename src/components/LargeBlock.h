#pragma once

#include <cstddef>

// Memory for one large block (a file's text, a buffer of megabytes), straight
// from the system and in huge pages where the system grants them: filling
// it costs a few page faults instead of one per 4 KB page, and freeing it
// leaves the heap allocator's thresholds as they were for what the program
// allocates afterwards. Data() is null when the memory cannot be obtained.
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
