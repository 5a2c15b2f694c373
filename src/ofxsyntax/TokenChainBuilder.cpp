/*
 * Packs tokens into large shared blocks and links the blocks into the caller's list. Add fills the
 * last run until a token no longer fits, then links a new node with a run of its own. The list is
 * held by reference, so its head follows the first node linked and goes back to null in FreeAll.
 * The destructor frees nothing: the chain outlives the builder unless FreeAll is called.
 */
#include "ofxsyntax/TokenChainBuilder.h"

#include <cstring>

#include "components/TaskMemory.h"

TokenChainBuilder::TokenChainBuilder(TokenList& list) : m_list(list) { m_list.first = nullptr; }

bool TokenChainBuilder::Add(TokenKind kind, std::uint16_t depth, std::string_view name, std::string_view value) {
    // With a 12-byte header, a 5-byte name and a 4-byte value make 21 bytes, padded to 24.
    const std::uint32_t footprint = TokenData::Footprint(name.size(), value.size());
    auto* run = m_last == nullptr ? nullptr : static_cast<TokenRun*>(m_last->tokenData);
    // The subtraction cannot wrap, since used never exceeds the capacity of the last run.
    if (run == nullptr || m_capacity - run->used < footprint) {
        const std::uint32_t capacity = footprint > kTokenRunBytes ? footprint : kTokenRunBytes;
        auto* node = static_cast<TokenNode*>(CoTaskMemAlloc(sizeof(TokenNode)));
        run = static_cast<TokenRun*>(CoTaskMemAlloc(sizeof(TokenRun) + capacity));
        // Nothing is linked until both blocks exist, so a failure leaves the list and the last run
        // untouched.
        if (node == nullptr || run == nullptr) {
            CoTaskMemFree(node);
            CoTaskMemFree(run);
            return false;
        }
        run->used = 0;
        node->next = nullptr;
        node->tokenData = run;
        if (m_last == nullptr) {
            m_list.first = node;
        } else {
            m_last->next = node;
        }
        m_last = node;
        m_capacity = capacity;
    }
    TokenData* data = run->At(run->used);
    data->kind = kind;
    data->depth = depth;
    data->nameLength = static_cast<std::uint32_t>(name.size());
    data->valueLength = static_cast<std::uint32_t>(value.size());
    // An empty view may have no storage at all, which memcpy must not see.
    if (!name.empty()) {
        std::memcpy(data->Text(), name.data(), name.size());
    }
    if (!value.empty()) {
        std::memcpy(data->Text() + name.size(), value.data(), value.size());
    }
    run->used += footprint;
    return true;
}

void TokenChainBuilder::FreeAll() {
    TokenNode* node = m_list.first;
    while (node != nullptr) {
        TokenNode* next = node->next;
        CoTaskMemFree(node->tokenData);
        CoTaskMemFree(node);
        node = next;
    }
    m_list.first = nullptr;
    m_last = nullptr;
    m_capacity = 0;
}
