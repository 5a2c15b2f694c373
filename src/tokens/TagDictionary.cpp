#include "tokens/TagDictionary.h"

#include <cstring>
#include <new>

namespace {

constexpr std::size_t kInitialSlots = 256;
constexpr std::size_t kKeyBytes = 16;  // a key holds the whole of a tag this long

std::uint64_t Load8(const char* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::uint32_t Load4(const char* bytes) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace

std::size_t TagDictionary::HashOf(const Key& key) {
    std::uint64_t hash = (key.head * 0xbf58476d1ce4e5b9ULL) ^ (key.tail * 0x94d049bb133111ebULL) ^ key.length;
    return static_cast<std::size_t>(hash ^ (hash >> 31));
}

// Overlapping loads of the first and last bytes, so that no byte is read
// outside the tag.
TagDictionary::Key::Key(std::string_view tag) : length(static_cast<std::uint32_t>(tag.size())) {
    const char* bytes = tag.data();
    if (tag.size() >= 8) {
        head = Load8(bytes);
        tail = Load8(bytes + tag.size() - 8);
    } else if (tag.size() >= 4) {
        head = Load4(bytes) | std::uint64_t{Load4(bytes + tag.size() - 4)} << 32;
    } else {
        for (std::size_t at = 0; at < tag.size(); ++at) {
            head |= std::uint64_t{static_cast<unsigned char>(bytes[at])} << (8 * at);
        }
    }
}

TagDictionary::TagDictionary() : m_slots(kInitialSlots) {}

std::size_t TagDictionary::SlotOf(const Key& key, std::string_view tag) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask) {
        const Slot& candidate = m_slots[slot];
        if (candidate.number == 0) {
            return slot;
        }
        if (candidate.key == key &&
            (tag.size() <= kKeyBytes ||
             std::memcmp(m_longNames.data() + candidate.nameOffset, tag.data(), tag.size()) == 0)) {
            return slot;
        }
    }
}

std::uint32_t TagDictionary::Find(std::string_view tag) const {
    return m_slots[SlotOf(Key(tag), tag)].number;
}

std::uint32_t TagDictionary::Intern(std::string_view tag) {
    const Key key(tag);
    Slot& slot = m_slots[SlotOf(key, tag)];
    if (slot.number != 0) {
        return slot.number;
    }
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
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.number == 0) {
            continue;
        }
        // Every tag is in the table once, so the first empty slot is its place.
        std::size_t at = HashOf(slot.key) & mask;
        while (m_slots[at].number != 0) {
            at = (at + 1) & mask;
        }
        m_slots[at] = slot;
    }
}
