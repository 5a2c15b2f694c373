#pragma once

#include "parser/IOfxParser.h"

// Frees every node from first along the links, its token data first, both
// with CoTaskMemFree.
void FreeTokenChain(TokenNode* first);
