#pragma once

#include <cstdint>
#include <string_view>

#include "ofxsyntax/TokenData.h"
#include "ofxsyntax/TokenSink.h"

// Appends tokens to a chain of token runs, each node and run from the task
// allocator.
class TokenChainBuilder final : public TokenSink {
public:
    explicit TokenChainBuilder(TokenList& list);
    TokenChainBuilder(const TokenChainBuilder&) = delete;
    TokenChainBuilder& operator=(const TokenChainBuilder&) = delete;
    ~TokenChainBuilder() = default;

    // False when memory could not be obtained; the chain is left as it was.
    bool Add(TokenKind kind, std::uint16_t depth, std::string_view name, std::string_view value) override;
    // Frees every node and data block and empties the list.
    void FreeAll();

private:
    TokenList& m_list;
    TokenNode* m_last = nullptr;
    std::uint32_t m_capacity = 0;  // token bytes the last run can hold
};
