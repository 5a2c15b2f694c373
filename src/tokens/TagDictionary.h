#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    std::uint32_t Intern(std::string_view tag);
    // The tag's number, or kNoTag when it has none.
    std::uint32_t Find(std::string_view tag) const;
    // Every number is less than this.
    std::uint32_t End() const { return m_count + kFirstTag; }

private:
    // A tag's length and its first and last eight bytes, which are the whole
    // of nearly every tag, so that most lookups compare no bytes elsewhere.
    struct Key {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::uint32_t length = 0;

        explicit Key(std::string_view tag);
        Key() = default;
        bool operator==(const Key&) const = default;
    };

    struct Slot {
        Key key;
        std::uint32_t number = 0;  // 0: empty
        std::uint32_t nameOffset = 0;  // of tags longer than 16 bytes, into m_longNames
    };

    static std::size_t HashOf(const Key& key);
    // The slot holding the tag, or the empty slot where it belongs.
    std::size_t SlotOf(const Key& key, std::string_view tag) const;
    void Grow();

    std::vector<Slot> m_slots;  // open addressing by hash
    std::string m_longNames;    // the texts of tags longer than 16 bytes
    std::uint32_t m_count = 0;
};
