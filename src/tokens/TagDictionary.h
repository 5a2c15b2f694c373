#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "io/ByteScan.h"

// The distinct tag texts "<...>" of a token list, each with a number of its
// own, so that a search compares numbers instead of bytes. Numbers 0 and 1
// say what a token holds when it is not a single leading tag.
class TagDictionary {
public:
    static constexpr std::uint32_t kNoTag = 0;       // the token holds no tag text
    static constexpr std::uint32_t kSearchText = 1;  // the token holds tags other than one leading tag
    static constexpr std::uint32_t kFirstTag = 2;    // the number of the first tag

    TagDictionary();

    // The tag's number, given a new one when it has none yet.
    std::uint32_t Intern(std::string_view tag) { return Intern(tag, tag.data() + tag.size()); }
    // The same, where the bytes from the tag on may be read up to readableEnd:
    // with 16 of them, the tag is read in one load. Inline, since a token
    // list looks up a tag for nearly every token.
    std::uint32_t Intern(std::string_view tag, const char* readableEnd) {
        const Key key(tag, readableEnd);
        const std::size_t slot = SlotOf(key, tag);
        return m_slots[slot].number != 0 ? m_slots[slot].number : Add(slot, key, tag);
    }
    // The tag's number, or kNoTag when it has none.
    std::uint32_t Find(std::string_view tag) const;
    // Every number is less than this.
    std::uint32_t End() const { return m_count + kFirstTag; }

private:
    static constexpr std::size_t kKeyBytes = 16;  // a key holds the whole of a tag this long

    // A tag's length and its first 16 bytes, zero after its end, in the same
    // order on every machine: the whole of nearly every tag, so that most
    // lookups compare no bytes elsewhere.
    struct Key {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::uint32_t length = 0;

        Key(std::string_view tag, const char* readableEnd);
        Key() = default;
        bool operator==(const Key&) const = default;
    };

    struct Slot {
        Key key;
        std::uint32_t number = 0;      // 0: empty
        std::uint32_t nameOffset = 0;  // of tags longer than 16 bytes, into m_longNames
    };

    // The top bits of one product, in which every bit of the key counts.
    std::size_t HomeOf(const Key& key) const {
        return static_cast<std::size_t>(((key.head ^ (key.tail << 1) ^ key.length) * 0x9e3779b97f4a7c15ULL) >>
                                        m_hashShift);
    }
    // The slot holding the tag, or the empty slot where it belongs.
    std::size_t SlotOf(const Key& key, std::string_view tag) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = HomeOf(key);; slot = (slot + 1) & mask) {
            const Slot& candidate = m_slots[slot];
            if (candidate.number == 0 ||
                (candidate.key == key &&
                 (tag.size() <= kKeyBytes ||
                  std::memcmp(m_longNames.data() + candidate.nameOffset, tag.data(), tag.size()) == 0))) {
                return slot;
            }
        }
    }
    // Gives the tag, which has no number yet, the next one, in the empty slot.
    std::uint32_t Add(std::size_t slot, const Key& key, std::string_view tag);
    void Grow();

    std::vector<Slot> m_slots;  // open addressing by hash
    unsigned m_hashShift;       // 64 less the bits of a slot's index
    std::string m_longNames;    // the texts of tags longer than 16 bytes
    std::uint32_t m_count = 0;
};

inline TagDictionary::Key::Key(std::string_view tag, const char* readableEnd)
    : length(static_cast<std::uint32_t>(tag.size())) {
    const ByteScan::Head16 bytes = ByteScan::LoadHead16(tag, readableEnd);
    head = bytes.low;
    tail = bytes.high;
}
