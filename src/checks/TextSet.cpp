#include "checks/TextSet.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "io/LargeMemory.h"

namespace {

constexpr std::size_t kMinimumSlots = 16;

// A fresh array of empty slots, backed by huge pages where it is large.
template <typename Slot>
std::vector<Slot> EmptySlots(std::size_t count) {
    std::vector<Slot> slots;
    ReserveLarge(slots, count);
    slots.resize(count);
    return slots;
}

}  // namespace

// At most three quarters full, so that probes stay within a few cache lines;
// the expected texts fill it to between three eighths and three quarters.
TextSet::TextSet(std::size_t expected)
    : m_slots(EmptySlots<Slot>(std::bit_ceil(std::max(kMinimumSlots, expected + expected / 2 + 1)))) {}

std::size_t TextSet::SlotOf(std::uint32_t hash, std::string_view text) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = (hash >> 1) & mask;
    while (m_slots[slot].hash != 0 &&
           (m_slots[slot].hash != hash || std::string_view(m_slots[slot].data, m_slots[slot].size) != text)) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

// The lowest bit set: 0 marks an empty slot.
std::uint32_t TextSet::HashOf(std::string_view text) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text)) | 1;
}

bool TextSet::Insert(std::string_view text, std::uint32_t hash, std::string_view* first) {
    Slot& slot = m_slots[SlotOf(hash, text)];
    if (slot.hash != 0) {
        if (first != nullptr) {
            *first = std::string_view(slot.data, slot.size);
        }
        return false;
    }
    slot = {text.data(), static_cast<std::uint32_t>(text.size()), hash};
    if (++m_count * 4 > m_slots.size() * 3) {
        Grow();
    }
    return true;
}

void TextSet::Grow() {
    std::vector<Slot> old = EmptySlots<Slot>(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old) {
        if (slot.hash != 0) {
            m_slots[SlotOf(slot.hash, std::string_view(slot.data, slot.size))] = slot;
        }
    }
}
