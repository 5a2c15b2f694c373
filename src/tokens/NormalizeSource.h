#pragma once

#include <string>

// Rewrites an OFX text, which begins at its first "<", so that every tag
// starts a line of its own ("<" + tag and value + CR LF) with the white space
// around it removed. The first tag is dropped, and the last line ends at its
// last ">".
void NormalizeSource(std::string& text);
