#pragma once

#include <cstddef>

// The size, and the alignment, of a huge page.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Asks the kernel to back the buffer's whole 2 MB pages with huge pages before
// it is filled: filling a fresh buffer of a whole file otherwise takes a page
// fault for every 4 KB, which costs more than the filling itself. Buffers
// smaller than a huge page are left alone. Only advice: nothing changes
// where huge pages are not available.
void AdviseHugePages(const void* data, std::size_t bytes);

// Reserves room for count elements in a string or vector about to be filled,
// backed by huge pages where the room is large.
template <typename Container>
void ReserveLarge(Container& container, std::size_t count) {
    container.reserve(count);
    AdviseHugePages(container.data(), container.capacity() * sizeof(*container.data()));
}
