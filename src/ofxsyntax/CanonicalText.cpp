/*
 * Turns a token chain back into text in two passes over the same tokens. The first adds up the
 * exact length of the lines, one block of that size plus a terminator is allocated, and the second
 * writes the lines into it through WriteCanonicalLine. The writer does not check for room, so the
 * length function and WriteCanonicalLine have to agree to the byte: a change to the layout must be
 * made in both.
 */
#include "ofxsyntax/CanonicalText.h"

#include <cstring>

#include "components/TaskMemory.h"

namespace {

// Appends to a block sized beforehand by CanonicalLength.
class TextWriter {
public:
    explicit TextWriter(char* output) : m_next(output) {}

    void Put(char c) { *m_next++ = c; }
    void Put(std::string_view text) {
        std::memcpy(m_next, text.data(), text.size());
        m_next += text.size();
    }
    void PutName(std::string_view name) { Put(name); }
    void PutText(std::string_view text) { Put(text); }
    // A depth of 3 gives 6 blanks; depth 0 writes nothing and leaves the position where it is.
    void Indent(std::size_t depth) {
        std::memset(m_next, ' ', depth * kIndentPerDepth);
        m_next += depth * kIndentPerDepth;
    }
    void EndLine() { Put('\n'); }
    char* Next() const { return m_next; }

private:
    // The next byte to write. After the last token it stands on the one byte left for the
    // terminator.
    char* m_next;
};

// The length of a token's line as WriteCanonicalLine writes it.
std::size_t CanonicalLength(const TokenData& token, bool xml) {
    // The 1 is the line feed. An SGML element at depth 2 with the name "NAME" and the value "abc"
    // takes 4 + 4 + 1 here and 2 + 3 below, 14 in all: "    <NAME>abc" and its line feed. In XML,
    // "</NAME>" adds 3 + 4, which makes 21.
    std::size_t length = token.depth * kIndentPerDepth + token.nameLength + 1;
    switch (token.kind) {
    // Markup keeps its whole text, brackets included, in the name, so nothing is added.
    case TokenKind::Markup: break;
    case TokenKind::Open: length += 2; break;
    case TokenKind::Close: length += 3; break;
    case TokenKind::Element:
        length += 2 + token.valueLength;
        // The same condition as in WriteCanonicalLine: an SGML element gets an end tag only when
        // it is empty.
        if (xml || token.valueLength == 0) {
            length += 3 + token.nameLength;
        }
        break;
    }
    return length;
}

// Calls visit for every token of the chain, in order.
template <typename Visit>
void ForEachToken(const SyntaxTokenList& tokens, Visit visit) {
    // Each node holds a run of tokens of varying size laid one after another, so the step to the
    // next one is the footprint of the current one.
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
    // The extra byte holds the terminator and is not part of the length reported. An empty chain
    // still gives a block, holding an empty text, so null means only that memory ran out.
    auto* output = static_cast<char*>(CoTaskMemAlloc(size + 1));
    if (output == nullptr) {
        return nullptr;
    }
    TextWriter writer(output);
    ForEachToken(tokens, [&](const TokenData& token) {
        WriteCanonicalLine(writer, xml, token.kind, token.depth, token.Name(), token.Value());
    });
    *writer.Next() = '\0';
    length = size;
    return output;
}
