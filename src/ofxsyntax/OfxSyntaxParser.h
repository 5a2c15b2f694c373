#pragma once

#include <atomic>
#include <cstdint>

#include "ofxsyntax/TokenData.h"
#include "parser/IOfxParser.h"

// The OFX syntax parser object: checks both OFX dialects and regenerates
// their text canonically, from a token chain or in one pass.
class OfxSyntaxParser final : public IOfxParser, public IOfxStreamParser {
public:
    HRESULT QueryInterface(const GUID& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    HRESULT ParseText(const char* text, std::uint32_t length, TokenList** tokens, ParseError** errors,
                      std::uint32_t mode1, std::uint32_t mode2) override;
    HRESULT GenerateText(char** output, std::uint32_t* count, TokenList* tokens, ParseError** errors,
                         std::uint32_t mode) override;
    HRESULT ParseTextToSink(const char* text, std::uint32_t length, IOfxTextSink* sink, ParseError** errors,
                            std::uint32_t mode2, const std::atomic<bool>* stop) override;

private:
    std::atomic<std::uint32_t> m_references{1};
    SyntaxTokenList m_tokens{};  // the header of the last parse's chain
};
