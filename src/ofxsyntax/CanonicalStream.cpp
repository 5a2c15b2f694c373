#include "ofxsyntax/CanonicalStream.h"

#include <cstring>
#include <new>

#include "ofxsyntax/CanonicalText.h"

namespace {

// Large enough for few writes, small enough to stay in the processor's cache.
constexpr std::size_t kBlockBytes = 256 * 1024;

constexpr char kBlanks[] = "                                                                ";
constexpr std::size_t kBlankCount = sizeof kBlanks - 1;

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

CanonicalStream::CanonicalStream(IOfxTextSink& sink, Dialect dialect)
    : m_sink(sink), m_xml(dialect == Dialect::Xml), m_block(new (std::nothrow) char[kBlockBytes]) {}

bool CanonicalStream::Add(TokenKind kind, std::uint16_t depth, std::string_view name, std::string_view value) {
    WriteCanonicalLine(*this, m_xml, kind, depth, name, value);
    return SUCCEEDED(m_result);
}

HRESULT CanonicalStream::Finish() {
    Flush();
    return m_result;
}

void CanonicalStream::Indent(std::size_t depth) {
    for (std::size_t blanks = depth * kIndentPerDepth; blanks > 0;) {
        const std::size_t count = blanks < kBlankCount ? blanks : kBlankCount;
        Put(std::string_view(kBlanks, count));
        blanks -= count;
    }
}

void CanonicalStream::Put(char c) {
    if (m_used == kBlockBytes) {
        Flush();
    }
    m_block[m_used++] = c;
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
    std::memcpy(m_block.get() + m_used, text.data(), text.size());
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
        m_result = m_sink.Write(m_block.get(), static_cast<std::uint32_t>(m_used));
    }
    m_used = 0;
}
