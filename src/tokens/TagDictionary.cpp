#include "tokens/TagDictionary.h"

#include <new>

namespace {

constexpr std::size_t kInitialSlots = 256;
constexpr unsigned kInitialHashShift = 64 - 8;  // of 256 slots

}  // namespace

TagDictionary::TagDictionary() : m_slots(kInitialSlots), m_hashShift(kInitialHashShift) {}

std::uint32_t TagDictionary::Find(std::string_view tag) const {
    return m_slots[SlotOf(Key(tag, tag.data() + tag.size()), tag)].number;
}

std::uint32_t TagDictionary::Add(std::size_t at, const Key& key, std::string_view tag) {
    Slot& slot = m_slots[at];
    if (tag.size() > kKeyBytes) {
        if (m_longNames.size() > UINT32_MAX - tag.size()) {
            throw std::bad_alloc();  // 4 GiB of distinct long tags is beyond any run
        }
        slot.nameOffset = static_cast<std::uint32_t>(m_longNames.size());
        m_longNames.append(tag);
    }
    slot.key = key;
    slot.number = End();
    ++m_count;
    const std::uint32_t number = slot.number;
    // At most half full, so that probes stay short.
    if (std::size_t{m_count} * 2 > m_slots.size()) {
        Grow();
    }
    return number;
}

void TagDictionary::Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    --m_hashShift;
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.number == 0) {
            continue;
        }
        // Every tag is in the table once, so the first empty slot is its place.
        std::size_t at = HomeOf(slot.key);
        while (m_slots[at].number != 0) {
            at = (at + 1) & mask;
        }
        m_slots[at] = slot;
    }
}
