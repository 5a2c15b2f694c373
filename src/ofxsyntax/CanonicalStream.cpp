#include "ofxsyntax/CanonicalStream.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "io/ByteScan.h"
#include "ofxsyntax/CanonicalText.h"
#include "ofxsyntax/SyntaxErrors.h"

namespace {

// Few and large writes: each costs the file system a fixed share, which
// measured smaller from 256 KB up to 2 MB.
constexpr std::size_t kBlockBytes = std::size_t{2} * 1024 * 1024;

// Blanks for the indent of the deepest nesting there can be.
constexpr std::size_t kBlankCount = kMaxDepth * kIndentPerDepth;
constexpr std::array<char, kBlankCount> kBlanks = [] {
    std::array<char, kBlankCount> blanks{};
    blanks.fill(' ');
    return blanks;
}();

constexpr std::string_view kLineEnd = "\r\n";

// A line is at most its indent, the name twice, the value and this much
// markup and line end.
constexpr std::size_t kLineBoundExtra = 8;

// Room after the block's end for a short piece copied whole.
constexpr std::size_t kShortPiece = 16;

// Writes a line known to fit at the given place and to hold no line feed.
// Pieces read from the parsed text or the blanks, which end at readableEnd
// and kBlanks' end: a short piece with kShortPiece bytes readable after its
// start is copied as kShortPiece bytes, one fixed-size move instead of a
// call that sorts out the size first (the bytes beyond it are overwritten
// next or lie beyond the line).
class UncheckedWriter {
public:
    UncheckedWriter(char* next, const char* readableEnd) : m_next(next), m_readableEnd(readableEnd) {}

    void Indent(std::size_t depth) {
        const std::size_t count = depth * kIndentPerDepth;
        if (count <= kShortPiece) {
            std::memcpy(m_next, kBlanks.data(), kShortPiece);
        } else {
            std::memcpy(m_next, kBlanks.data(), count);
        }
        m_next += count;
    }
    void Put(char c) { *m_next++ = c; }
    void Put(std::string_view literal) {
        std::memcpy(m_next, literal.data(), literal.size());
        m_next += literal.size();
    }
    void PutName(std::string_view text) {
        if (text.empty()) {
            return;
        }
        if (text.size() <= kShortPiece && static_cast<std::size_t>(m_readableEnd - text.data()) >= kShortPiece) {
            std::memcpy(m_next, text.data(), kShortPiece);
        } else {
            std::memcpy(m_next, text.data(), text.size());
        }
        m_next += text.size();
    }
    void PutText(std::string_view text) { PutName(text); }
    void EndLine() {
        m_next[0] = '\r';
        m_next[1] = '\n';
        m_next += 2;
    }
    char* Next() const { return m_next; }

private:
    char* m_next;
    const char* m_readableEnd;
};

}  // namespace

CanonicalStream::CanonicalStream(IOfxTextSink& sink, Dialect dialect, std::string_view text)
    : m_sink(sink),
      m_xml(dialect == Dialect::Xml),
      m_textEnd(text.data() + text.size()),
      m_block(kBlockBytes + kShortPiece) {}

bool CanonicalStream::Add(TokenKind kind, std::uint16_t depth, std::string_view name, std::string_view value) {
    // Most lines fit the block whole and hold no line feed of their own:
    // they are written without a check per piece.
    const std::size_t bound = depth * kIndentPerDepth + 2 * name.size() + value.size() + kLineBoundExtra;
    if (bound > kBlockBytes - m_used) {
        Flush();
    }
    const std::string_view text = kind == TokenKind::Markup ? name : value;
    if (bound <= kBlockBytes - m_used && depth * kIndentPerDepth <= kBlankCount && !ByteScan::Contains(text, '\n')) {
        UncheckedWriter writer(m_block.Data() + m_used, m_textEnd);
        WriteCanonicalLine(writer, m_xml, kind, depth, name, value);
        m_used = static_cast<std::size_t>(writer.Next() - m_block.Data());
    } else {
        WriteCanonicalLine(*this, m_xml, kind, depth, name, value);
    }
    return SUCCEEDED(m_result);
}

HRESULT CanonicalStream::Finish() {
    Flush();
    return m_result;
}

void CanonicalStream::Indent(std::size_t depth) {
    for (std::size_t blanks = depth * kIndentPerDepth; blanks > 0;) {
        const std::size_t count = blanks < kBlankCount ? blanks : kBlankCount;
        Put(std::string_view(kBlanks.data(), count));
        blanks -= count;
    }
}

void CanonicalStream::Put(char c) {
    if (m_used == kBlockBytes) {
        Flush();
    }
    m_block.Data()[m_used++] = c;
}

void CanonicalStream::Put(std::string_view text) {
    // An empty view may have no storage at all, which memcpy must not see.
    if (text.empty()) {
        return;
    }
    if (text.size() > kBlockBytes - m_used) {
        Flush();
        if (text.size() > kBlockBytes) {
            // A piece larger than the block goes to the sink as it is.
            if (SUCCEEDED(m_result)) {
                m_result = m_sink.Write(text.data(), static_cast<std::uint32_t>(text.size()));
            }
            return;
        }
    }
    std::memcpy(m_block.Data() + m_used, text.data(), text.size());
    m_used += text.size();
}

void CanonicalStream::PutText(std::string_view text) {
    while (!text.empty()) {
        const void* lineFeed = std::memchr(text.data(), '\n', text.size());
        if (lineFeed == nullptr) {
            Put(text);
            return;
        }
        const auto line = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text.data());
        Put(text.substr(0, line));
        Put(kLineEnd);
        text.remove_prefix(line + 1);
    }
}

void CanonicalStream::EndLine() { Put(kLineEnd); }

void CanonicalStream::Flush() {
    if (m_used > 0 && SUCCEEDED(m_result)) {
        m_result = m_sink.Write(m_block.Data(), static_cast<std::uint32_t>(m_used));
    }
    m_used = 0;
}
