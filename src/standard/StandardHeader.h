#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "standard/StandardFinding.h"

// The file's header against the standard (the OFX 1 header's fields, or the
// XML declaration and the OFX processing instruction of OFX 2), and the
// body's bytes against the character set the header declares.
namespace Standard {

enum class Charset { Ascii, SingleByte, Utf8, Unknown };

struct HeaderFacts {
    bool xml = false;  // an OFX 2 header: every element has its end tag
    int version = 0;   // 102, 211, ...; 0 when the header gives none the checks know
    Charset charset = Charset::Unknown;
    std::string_view charsetName;  // as the header declares it, for messages
    std::size_t bodyStart = 0;     // the first byte after the header
};

HeaderFacts CheckHeader(std::string_view file, std::vector<StandardFinding>& findings);

void CheckCharset(std::string_view file, const HeaderFacts& facts, std::vector<StandardFinding>& findings);

}  // namespace Standard
