/*
 * Frees a token chain in a loop, reading each link before its node goes.
 */
#include "parser/TokenChain.h"

#include "components/TaskMemory.h"

void FreeTokenChain(TokenNode* first) {
    while (first != nullptr) {
        TokenNode* next = first->next;
        CoTaskMemFree(first->tokenData);
        CoTaskMemFree(first);
        first = next;
    }
}
