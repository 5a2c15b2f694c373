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

    TagDictionary();

    // The tag's number, given a new one when it has none yet.
    std::uint32_t Intern(std::string_view tag);
    // The tag's number, or kNoTag when it has none.
    std::uint32_t Find(std::string_view tag) const;
    // Every number is less than this.
    std::uint32_t End() const { return static_cast<std::uint32_t>(m_tags.size()) + kFirstTag; }

private:
    static constexpr std::uint32_t kFirstTag = 2;

    struct Tag {
        std::size_t offset;  // into m_names
        std::size_t length;
    };

    std::string_view Name(std::uint32_t number) const;
    // The slot holding the tag's number, or the empty slot where it belongs.
    std::size_t SlotOf(std::string_view tag) const;
    void Grow();

    std::string m_names;           // every tag's text, one after another
    std::vector<Tag> m_tags;       // by number, less kFirstTag
    std::vector<std::uint32_t> m_slots;  // open addressing by hash; 0 is empty
};
