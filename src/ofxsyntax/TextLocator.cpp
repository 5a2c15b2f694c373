#include "ofxsyntax/TextLocator.h"

TextLocator::TextLocator(std::string_view text) : m_text(text) {}

bool TextLocator::IsLineEnd(std::size_t index) const {
    const char c = m_text[index];
    return c == '\n' || (c == '\r' && (index + 1 == m_text.size() || m_text[index + 1] != '\n'));
}

TextLocator::Place TextLocator::Locate(std::size_t offset) {
    if (offset > m_text.size()) {
        offset = m_text.size();
    }
    if (offset < m_offset) {
        // Backwards: count the line ends passed over, then find the line start.
        std::size_t passed = 0;
        for (std::size_t i = offset; i < m_offset; ++i) {
            passed += IsLineEnd(i) ? 1 : 0;
        }
        if (passed > 0) {
            m_place.line -= passed;
            std::size_t start = offset;
            while (start > 0 && !IsLineEnd(start - 1)) {
                --start;
            }
            m_place.lineStart = start;
        }
    } else {
        for (std::size_t i = m_offset; i < offset; ++i) {
            if (IsLineEnd(i)) {
                ++m_place.line;
                m_place.lineStart = i + 1;
            }
        }
    }
    m_offset = offset;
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
