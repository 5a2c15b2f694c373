#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "io/LargeMemory.h"
#include "ofxsyntax/TokenSink.h"
#include "parser/IOfxParser.h"

// Writes the tokens of a text to a sink in the canonical layout, each line
// feed as carriage return and line feed (those inside values and markup
// too), through one block, so the sink sees a few large writes. The names
// and values it is given lie in the text.
class CanonicalStream final : public TokenSink {
public:
    CanonicalStream(IOfxTextSink& sink, Dialect dialect, std::string_view text);
    CanonicalStream(const CanonicalStream&) = delete;
    CanonicalStream& operator=(const CanonicalStream&) = delete;
    ~CanonicalStream() = default;

    // False when the block could not be allocated.
    bool Ready() const { return m_block.Data() != nullptr; }
    // False once the sink has failed.
    bool Add(TokenKind kind, std::uint16_t depth, std::string_view name, std::string_view value) override;
    // Writes what the block still holds. The result of the sink's first
    // failure, or S_OK.
    HRESULT Finish();
    HRESULT Result() const { return m_result; }

private:
    template <typename Writer>
    friend void WriteCanonicalLine(Writer& writer, bool xml, TokenKind kind, std::size_t depth, std::string_view name,
                                   std::string_view value);

    void Indent(std::size_t depth);
    void Put(char c);
    void Put(std::string_view text);
    void PutName(std::string_view name) { Put(name); }
    void PutText(std::string_view text);
    void EndLine();
    void Flush();

    IOfxTextSink& m_sink;
    bool m_xml;
    const char* m_textEnd;
    LargeBlock m_block;
    std::size_t m_used = 0;
    HRESULT m_result = S_OK;
};
