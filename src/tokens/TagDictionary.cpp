#include "tokens/TagDictionary.h"

#include <cstring>

namespace {

constexpr std::size_t kInitialSlots = 256;

std::uint64_t Load(const char* bytes, std::size_t count) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, count);
    return value;
}

// Tags are short: their first and last eight bytes and their length tell
// nearly all of them apart.
std::size_t HashOf(std::string_view tag) {
    std::uint64_t hash = tag.size() * 0x9e3779b97f4a7c15ULL;
    if (tag.size() >= 8) {
        hash ^= Load(tag.data(), 8) * 0xbf58476d1ce4e5b9ULL;
        hash ^= Load(tag.data() + tag.size() - 8, 8) * 0x94d049bb133111ebULL;
    } else {
        hash ^= Load(tag.data(), tag.size()) * 0xbf58476d1ce4e5b9ULL;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

}  // namespace

TagDictionary::TagDictionary() : m_slots(kInitialSlots, 0) {}

std::string_view TagDictionary::Name(std::uint32_t number) const {
    const Tag& tag = m_tags[number - kFirstTag];
    return std::string_view(m_names).substr(tag.offset, tag.length);
}

std::size_t TagDictionary::SlotOf(std::string_view tag) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = HashOf(tag) & mask;
    while (m_slots[slot] != 0 && Name(m_slots[slot]) != tag) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

std::uint32_t TagDictionary::Find(std::string_view tag) const {
    const std::uint32_t number = m_slots[SlotOf(tag)];
    return number != 0 ? number : kNoTag;
}

std::uint32_t TagDictionary::Intern(std::string_view tag) {
    std::size_t slot = SlotOf(tag);
    if (m_slots[slot] != 0) {
        return m_slots[slot];
    }
    const std::uint32_t number = End();
    m_tags.push_back({m_names.size(), tag.size()});
    m_names.append(tag);
    m_slots[slot] = number;
    // At most half full, so that probes stay short.
    if (m_tags.size() * 2 > m_slots.size()) {
        Grow();
    }
    return number;
}

void TagDictionary::Grow() {
    std::vector<std::uint32_t> old(m_slots.size() * 2, 0);
    old.swap(m_slots);
    for (const std::uint32_t number : old) {
        if (number != 0) {
            m_slots[SlotOf(Name(number))] = number;
        }
    }
}
