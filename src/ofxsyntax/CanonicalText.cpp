#include "ofxsyntax/CanonicalText.h"

#include <cstring>

#include "components/TaskMemory.h"

namespace {

constexpr std::size_t kIndentPerDepth = 2;

// Appends to a block sized beforehand by CanonicalLength.
class TextWriter {
public:
    explicit TextWriter(char* output) : m_next(output) {}

    void Put(char c) { *m_next++ = c; }
    void Put(std::string_view text) {
        std::memcpy(m_next, text.data(), text.size());
        m_next += text.size();
    }
    void Indent(std::size_t depth) {
        std::memset(m_next, ' ', depth * kIndentPerDepth);
        m_next += depth * kIndentPerDepth;
    }
    char* Next() const { return m_next; }

private:
    char* m_next;
};

// The length of a token's line as WriteToken writes it.
std::size_t CanonicalLength(const TokenData& token, bool xml) {
    std::size_t length = token.depth * kIndentPerDepth + token.nameLength + 1;
    switch (token.kind) {
    case TokenKind::Markup:
        break;
    case TokenKind::Open:
        length += 2;
        break;
    case TokenKind::Close:
        length += 3;
        break;
    case TokenKind::Element:
        length += 2 + token.valueLength;
        if (xml || token.valueLength == 0) {
            length += 3 + token.nameLength;
        }
        break;
    }
    return length;
}

void WriteToken(const TokenData& token, bool xml, TextWriter& writer) {
    writer.Indent(token.depth);
    switch (token.kind) {
    case TokenKind::Markup:
        writer.Put(token.Name());
        break;
    case TokenKind::Open:
        writer.Put('<');
        writer.Put(token.Name());
        writer.Put('>');
        break;
    case TokenKind::Close:
        writer.Put("</");
        writer.Put(token.Name());
        writer.Put('>');
        break;
    case TokenKind::Element:
        writer.Put('<');
        writer.Put(token.Name());
        writer.Put('>');
        writer.Put(token.Value());
        if (xml || token.valueLength == 0) {
            writer.Put("</");
            writer.Put(token.Name());
            writer.Put('>');
        }
        break;
    }
    writer.Put('\n');
}

// Calls visit for every token of the chain, in order.
template <typename Visit>
void ForEachToken(const SyntaxTokenList& tokens, Visit visit) {
    for (const TokenNode* node = tokens.list.first; node != nullptr; node = node->next) {
        const auto& run = *static_cast<const TokenRun*>(node->tokenData);
        for (std::uint32_t offset = 0; offset < run.used; offset += run.At(offset)->Footprint()) {
            visit(*run.At(offset));
        }
    }
}

}  // namespace

char* GenerateCanonicalText(const SyntaxTokenList& tokens, std::size_t& length) {
    const bool xml = tokens.dialect == Dialect::Xml;
    std::size_t size = 0;
    ForEachToken(tokens, [&](const TokenData& token) { size += CanonicalLength(token, xml); });
    auto* output = static_cast<char*>(CoTaskMemAlloc(size + 1));
    if (output == nullptr) {
        return nullptr;
    }
    TextWriter writer(output);
    ForEachToken(tokens, [&](const TokenData& token) { WriteToken(token, xml, writer); });
    *writer.Next() = '\0';
    length = size;
    return output;
}
