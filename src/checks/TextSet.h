#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A set of texts, each a view of text that outlives the set, held in one
// array by open addressing: no allocation per text, since the sets of a large
// file take a text from each of its hundreds of thousands of records. The
// texts are parts of a file's text, each under 4 GiB.
class TextSet {
public:
    // Room for the expected number of texts without growing.
    explicit TextSet(std::size_t expected);

    // Adds the text; true when the set did not hold it yet. Otherwise
    // first, when given, receives the text the set holds, the first one
    // added.
    bool Insert(std::string_view text, std::string_view* first = nullptr) { return Insert(text, HashOf(text), first); }
    // The same, with the text's HashOf worked out before.
    bool Insert(std::string_view text, std::uint32_t hash, std::string_view* first = nullptr);

    // The hash the set files a text under; never 0.
    static std::uint32_t HashOf(std::string_view text);

private:
    // 16 bytes, four to a cache line.
    struct Slot {
        const char* data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t hash = 0;  // of the text, with its lowest bit set; 0 marks an empty slot
    };

    // The slot holding the text, or the empty slot where it belongs.
    std::size_t SlotOf(std::uint32_t hash, std::string_view text) const;
    void Grow();

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};
