#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Line and column of byte offsets in a text, as editors count them: a line
// ends at a line feed (so also at CR LF); in a text without any line feed,
// one that uses lone carriage returns as its line ends, at a carriage return. Offsets are mostly asked
// for in increasing order, so the locator moves on from the last one; for
// an earlier offset it starts again from the last checkpoint before it (one
// every kCheckpointSpacing bytes), so that no request reads more than that
// much of the text again.
class TextLocator {
public:
    explicit TextLocator(std::string_view text);

    struct Place {
        std::size_t line;    // from 1
        std::size_t column;  // from 1, in bytes
        std::size_t lineStart;
    };
    Place Locate(std::size_t offset);

    // Up to maxLength bytes of the line holding offset, from its start or,
    // on a long line, from a little before the offset.
    std::string_view LineAround(std::size_t offset, std::size_t maxLength);

private:
    static constexpr std::size_t kCheckpointSpacing = std::size_t{64} * 1024;

    bool IsLineEnd(std::size_t index) const;

    std::string_view m_text;
    bool m_carriageReturnLines;
    Place m_place{1, 1, 0};
    std::size_t m_offset = 0;
    // The place at offset (i + 1) * kCheckpointSpacing, as far as the text
    // has been read.
    std::vector<Place> m_checkpoints;
};
