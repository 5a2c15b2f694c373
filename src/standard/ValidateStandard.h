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
