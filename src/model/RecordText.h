#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

// A view of a constant text or of a file's text (under 4 GiB) that outlives
// the view, as a std::string_view, in 12 bytes instead of 16: a record's
// aggregate name.
class [[gnu::packed]] RecordText {
public:
    constexpr RecordText() = default;
    constexpr RecordText(std::string_view text)
        : m_data(text.data()), m_size(static_cast<std::uint32_t>(text.size())) {}
    constexpr RecordText(const char* text) : RecordText(std::string_view(text)) {}

    constexpr operator std::string_view() const { return {m_data, m_size}; }
    constexpr const char* data() const { return m_data; }
    constexpr std::size_t size() const { return m_size; }
    constexpr bool empty() const { return m_size == 0; }

    friend constexpr bool operator==(RecordText left, RecordText right) {
        return std::string_view(left) == std::string_view(right);
    }

private:
    const char* m_data = nullptr;
    std::uint32_t m_size = 0;
};

std::ostream& operator<<(std::ostream& out, RecordText text);
