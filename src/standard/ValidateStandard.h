#pragma once

#include <string_view>
#include <vector>

#include "standard/StandardFinding.h"

// Every departure of a file from the OFX standard: its header and character
// set, the content of each aggregate (children allowed, required, repeated,
// in order) and the value of each element, in one pass over the bytes.
// file: the whole file's bytes, header included. The findings come in file
// order (by offset).
std::vector<StandardFinding> ValidateStandard(std::string_view file);

// The same for a file the caller holds in two pieces: header, the bytes
// before its first "<" (which an OFX 1 header fills), and text, from that
// "<" on, which begins at textOffset in the file. The offsets are the file's.
std::vector<StandardFinding> ValidateStandard(std::string_view header, std::size_t textOffset,
                                              std::string_view text);
