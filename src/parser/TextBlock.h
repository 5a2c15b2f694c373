#pragma once

#include <cstddef>

// Memory for one large text, straight from the system and in huge pages
// where the system grants them: reading a file of many megabytes into it
// then costs a few page faults instead of one per 4 KB page. Data() is null
// when the memory cannot be obtained.
class TextBlock {
public:
    TextBlock() = default;
    explicit TextBlock(std::size_t size);
    TextBlock(TextBlock&& other) noexcept;
    TextBlock& operator=(TextBlock&& other) noexcept;
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    ~TextBlock();

    char* Data() const { return m_data; }

private:
    void Free();

    void* m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
    char* m_data = nullptr;
};
