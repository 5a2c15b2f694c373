/*
 * Turns byte offsets into lines and columns by counting line ends onward from a remembered
 * position, m_offset with its m_place. LineAround goes through Locate, so both move that position.
 * Going back restores a checkpoint saved on an earlier pass.
 */
#include "ofxsyntax/TextLocator.h"

TextLocator::TextLocator(std::string_view text)
    : m_text(text), m_carriageReturnLines(text.find('\n') == std::string_view::npos) {}

bool TextLocator::IsLineEnd(std::size_t index) const {
    const char c = m_text[index];
    return c == '\n' || (m_carriageReturnLines && c == '\r');
}

TextLocator::Place TextLocator::Locate(std::size_t offset) {
    if (offset > m_text.size()) {
        offset = m_text.size();
    }
    if (offset < m_offset) {
        // The checkpoint exists, since m_offset has already passed it: offset 70000 gives
        // checkpoint 1, so entry 0 is restored and counting resumes at 65536.
        const std::size_t checkpoint = offset / kCheckpointSpacing;
        m_place = checkpoint == 0 ? Place{1, 1, 0} : m_checkpoints[checkpoint - 1];
        m_offset = checkpoint * kCheckpointSpacing;
    }
    while (m_offset < offset) {
        const std::size_t nextCheckpoint = (m_offset / kCheckpointSpacing + 1) * kCheckpointSpacing;
        const std::size_t stop = offset < nextCheckpoint ? offset : nextCheckpoint;
        for (std::size_t i = m_offset; i < stop; ++i) {
            if (IsLineEnd(i)) {
                ++m_place.line;
                m_place.lineStart = i + 1;
            }
        }
        m_offset = stop;
        // The size test keeps a second pass over the same text from adding a checkpoint twice.
        if (m_offset == nextCheckpoint && m_checkpoints.size() < nextCheckpoint / kCheckpointSpacing) {
            m_checkpoints.push_back(m_place);
        }
    }
    // Checkpoints hold an outdated column, so it is always recomputed here.
    m_place.column = offset - m_place.lineStart + 1;
    return m_place;
}

std::string_view TextLocator::LineAround(std::size_t offset, std::size_t maxLength) {
    const Place place = Locate(offset);
    const std::size_t lead = maxLength / 2;
    std::size_t start = place.lineStart;
    if (offset - start > lead) {
        start = offset - lead;
    }
    std::size_t end = start;
    while (end < m_text.size() && end - start < maxLength && m_text[end] != '\n' && m_text[end] != '\r') {
        ++end;
    }
    return m_text.substr(start, end - start);
}
